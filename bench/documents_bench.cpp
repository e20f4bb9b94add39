// Throughput of the document readers and writers on a generated document of about 1 MB (and a
// quarter of that, to show that reading stays linear): bytes_per_second is the figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <sorn/cp437.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/mem_driver.h>
#include <sorn/xml.h>

namespace {

// Reads a document held in memory, in reads of at most one block.
class FromMemory : public Sorn::Driver::Generic {
 public:
  explicit FromMemory(const std::string& text) : Generic("memory"), Text(text), Position(0) {}
  bool OK() const override { return true; }
  void Rewind() { Position = 0; }

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte*, unsigned, unsigned) override { return 0; }
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    const std::size_t left = Text.size() - Position;
    const unsigned n = count < left ? count : static_cast<unsigned>(left);
    std::memcpy(data, Text.data() + Position, n);
    Position += n;
    return n;
  }

 private:
  const std::string& Text;
  std::size_t Position;
};

// A request of many commands, each with a few fields, a text that needs escaping and a short
// list, written through the document model until the document reaches the size asked for.
bool WriteDocument(Sorn::GenericDataFormat::Writer& writer, std::size_t commands) {
  bool ok = writer.OpenObject("Secuencia") && writer.OpenArray("Comandos");
  for (std::size_t i = 0; ok && i < commands; ++i) {
    ok = writer.OpenObject(i % 4 ? "ImprimirItem" : "ImprimirTextoFiscal") &&
         writer.NameValue("Numero", static_cast<std::uint32_t>(i)) &&
         writer.NameValue("Descripcion", "Producto \"especial\" & <otros> con acentos: áéñ"_cp437) &&
         writer.NameValue("Cantidad", "1.000") && writer.NameValue("Precio", "123.45") &&
         writer.OpenArray("Atributos") && writer.ArrayElement("Negrita") && writer.ArrayElement("DobleAncho") &&
         writer.CloseArray() && writer.CloseObject();
  }
  return ok && writer.CloseArray() && writer.CloseObject();
}

constexpr unsigned BUFFER = 4u << 20;

// The number of commands that makes a document of about the given size in both formats.
std::size_t CommandsFor(std::size_t bytes) { return bytes / 300; }

std::string MakeJSON(std::size_t bytes) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Sorn::JSON::Writer format(&memory);
  {
    Sorn::GenericDataFormat::JSON::Writer writer(format);
    WriteDocument(writer, CommandsFor(bytes));
  }
  unsigned n;
  const Sorn::Byte* data = memory.GetBuffer(n);
  return std::string(reinterpret_cast<const char*>(data), n);
}

std::string MakeXML(std::size_t bytes) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Sorn::XML::Writer format(&memory);
  {
    Sorn::GenericDataFormat::XML::Writer writer(format);
    WriteDocument(writer, CommandsFor(bytes));
  }
  unsigned n;
  const Sorn::Byte* data = memory.GetBuffer(n);
  return std::string(reinterpret_cast<const char*>(data), n);
}

void JSONWrite(benchmark::State& state) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Sorn::JSON::Writer format(&memory);
  Sorn::GenericDataFormat::JSON::Writer writer(format);
  unsigned n = 0;
  for (auto _ : state) {
    memory.Reset();
    writer.Reset();
    if (!WriteDocument(writer, CommandsFor(state.range(0)))) state.SkipWithError("write failed");
    memory.GetBuffer(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void XMLWrite(benchmark::State& state) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Sorn::XML::Writer format(&memory);
  Sorn::GenericDataFormat::XML::Writer writer(format);
  unsigned n = 0;
  for (auto _ : state) {
    memory.Reset();
    writer.Reset();
    if (!WriteDocument(writer, CommandsFor(state.range(0)))) state.SkipWithError("write failed");
    memory.GetBuffer(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// Reads the whole document once per iteration, counting its tokens.
template <class Token, class Reader>
void ReadAll(benchmark::State& state, FromMemory& source, Reader& reader, std::size_t bytes) {
  Token token;
  for (auto _ : state) {
    source.Rewind();
    reader.Reset();
    std::size_t tokens = 0;
    while (reader.GetToken(token)) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The format's own tokens, then the same through the document model.
void JSONRead(benchmark::State& state) {
  const std::string text = MakeJSON(state.range(0));
  FromMemory source(text);
  Sorn::JSON::Reader reader(&source);
  ReadAll<Sorn::JSON::Reader::Token>(state, source, reader, text.size());
}

void JSONReadModel(benchmark::State& state) {
  const std::string text = MakeJSON(state.range(0));
  FromMemory source(text);
  Sorn::JSON::Reader format(&source);
  Sorn::GenericDataFormat::JSON::Reader reader(format);
  ReadAll<Sorn::GenericDataFormat::Token>(state, source, reader, text.size());
}

void XMLRead(benchmark::State& state) {
  const std::string text = MakeXML(state.range(0));
  FromMemory source(text);
  Sorn::XML::Reader reader(&source);
  ReadAll<Sorn::XML::Reader::Token>(state, source, reader, text.size());
}

void XMLReadModel(benchmark::State& state) {
  const std::string text = MakeXML(state.range(0));
  FromMemory source(text);
  Sorn::XML::Reader format(&source);
  Sorn::GenericDataFormat::XML::Reader reader(format);
  ReadAll<Sorn::GenericDataFormat::Token>(state, source, reader, text.size());
}

constexpr int64_t QUARTER = 256 << 10;
constexpr int64_t ONE_MB = 1 << 20;

BENCHMARK(JSONWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONRead)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONReadModel)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLRead)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLReadModel)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);

}  // namespace
