// Keeps the support library non-empty before the fixtures exist.
namespace {
[[maybe_unused]] int unused_anchor;
}
