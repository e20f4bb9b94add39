// Throughput of the document readers and writers on generated request-like documents of about
// 1 MB (objects of commands with named fields), beside the same work done by RapidJSON (its SAX
// reader, its writer) and pugixml (parsing and walking the tree, building and saving one) in the
// same run. The readers also run on a quarter of the size, to show that reading stays linear.
// After the runs a table gives the MB/s of each pair and their ratio (ours / reference), from the
// medians of the repetitions.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/mem_driver.h>
#include <sorn/xml.h>

namespace {

// Reads a document held in memory, in reads of at most the count asked for.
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

// One command of the request: its name, a number, a text that needs escaping (and, in UTF-8,
// accented letters), two more fields and a short list of attributes.
struct Command {
  const char* Name;
  const char* Description;
};

// The description in the local set (for our writers) and in UTF-8 (for the references).
const std::string LOCAL_DESCRIPTION = "Producto \"especial\" & <otros> con acentos: áéñ"_cp437;
constexpr const char* UTF8_DESCRIPTION = "Producto \"especial\" & <otros> con acentos: áéñ";

Command CommandNumber(std::size_t i) {
  return {i % 4 ? "ImprimirItem" : "ImprimirTextoFiscal", LOCAL_DESCRIPTION.c_str()};
}

const char* const ATTRIBUTES[] = {"Negrita", "DobleAncho"};

// The request written through the document model, as the program writes its documents.
bool WriteDocument(Sorn::GenericDataFormat::Writer& writer, std::size_t commands) {
  bool ok = writer.OpenObject("Secuencia") && writer.OpenArray("Comandos");
  for (std::size_t i = 0; ok && i < commands; ++i) {
    const Command c = CommandNumber(i);
    ok = writer.OpenObject(c.Name) && writer.NameValue("Numero", static_cast<std::uint32_t>(i)) &&
         writer.NameValue("Descripcion", c.Description) && writer.NameValue("Cantidad", "1.000") &&
         writer.NameValue("Precio", "123.45") && writer.OpenArray("Atributos");
    for (const char* a : ATTRIBUTES) ok = ok && writer.ArrayElement(a);
    ok = ok && writer.CloseArray() && writer.CloseObject();
  }
  return ok && writer.CloseArray() && writer.CloseObject();
}

constexpr unsigned BUFFER = 4u << 20;
constexpr int64_t QUARTER = 256 << 10;
constexpr int64_t ONE_MB = 1 << 20;

// The number of commands that makes a document of about the given size in both formats.
std::size_t CommandsFor(std::size_t bytes) { return bytes / 300; }

template <class Format, class Adapter>
std::string Make(std::size_t bytes) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Format format(&memory);
  {
    Adapter writer(format);
    WriteDocument(writer, CommandsFor(bytes));
  }
  unsigned n;
  const Sorn::Byte* data = memory.GetBuffer(n);
  return std::string(reinterpret_cast<const char*>(data), n);
}

const std::string& JSONText(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[bytes];
  if (text.empty()) text = Make<Sorn::JSON::Writer, Sorn::GenericDataFormat::JSON::Writer>(bytes);
  return text;
}

const std::string& XMLText(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[bytes];
  if (text.empty()) text = Make<Sorn::XML::Writer, Sorn::GenericDataFormat::XML::Writer>(bytes);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Writers

template <class Format, class Adapter>
void Write(benchmark::State& state) {
  Sorn::Driver::ToBuffer memory(BUFFER);
  Format format(&memory);
  Adapter writer(format);
  unsigned n = 0;
  for (auto _ : state) {
    memory.Reset();
    writer.Reset();
    if (!WriteDocument(writer, CommandsFor(state.range(0)))) state.SkipWithError("write failed");
    memory.GetBuffer(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void JSONWrite(benchmark::State& state) { Write<Sorn::JSON::Writer, Sorn::GenericDataFormat::JSON::Writer>(state); }
void XMLWrite(benchmark::State& state) { Write<Sorn::XML::Writer, Sorn::GenericDataFormat::XML::Writer>(state); }

// The same request through RapidJSON's writer, in UTF-8.
void RapidJSONWrite(benchmark::State& state) {
  std::size_t n = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("Secuencia");
    w.StartObject();
    w.Key("Comandos");
    w.StartArray();
    for (std::size_t i = 0; i < CommandsFor(state.range(0)); ++i) {
      const Command c = CommandNumber(i);
      w.StartObject();
      w.Key("className");
      w.String(c.Name);
      w.Key("Numero");
      w.Uint(static_cast<unsigned>(i));
      w.Key("Descripcion");
      w.String(UTF8_DESCRIPTION);
      w.Key("Cantidad");
      w.String("1.000");
      w.Key("Precio");
      w.String("123.45");
      w.Key("Atributos");
      w.StartArray();
      for (const char* a : ATTRIBUTES) w.String(a);
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    n = buffer.GetSize();
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// A writer of pugixml that appends to a string.
struct ToString : pugi::xml_writer {
  std::string Text;
  void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

// The same request built as a pugixml tree and saved, in UTF-8.
void PugiXMLWrite(benchmark::State& state) {
  std::size_t n = 0;
  ToString out;
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Secuencia");
    pugi::xml_node list = root.append_child("Comandos");
    list.append_attribute("type") = "list";
    for (std::size_t i = 0; i < CommandsFor(state.range(0)); ++i) {
      const Command c = CommandNumber(i);
      pugi::xml_node command = list.append_child(c.Name);
      command.append_child("Numero").text() = static_cast<unsigned>(i);
      command.append_child("Descripcion").text() = UTF8_DESCRIPTION;
      command.append_child("Cantidad").text() = "1.000";
      command.append_child("Precio").text() = "123.45";
      pugi::xml_node attributes = command.append_child("Atributos");
      attributes.append_attribute("type") = "list";
      for (const char* a : ATTRIBUTES) attributes.append_child("Atributos").text() = a;
    }
    out.Text.clear();
    doc.save(out, "\t");
    n = out.Text.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// ---------------------------------------------------------------------------------------------
// Readers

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
  const std::string& text = JSONText(state.range(0));
  FromMemory source(text);
  Sorn::JSON::Reader reader(&source);
  ReadAll<Sorn::JSON::Reader::Token>(state, source, reader, text.size());
}

void JSONReadModel(benchmark::State& state) {
  const std::string& text = JSONText(state.range(0));
  FromMemory source(text);
  Sorn::JSON::Reader format(&source);
  Sorn::GenericDataFormat::JSON::Reader reader(format);
  ReadAll<Sorn::GenericDataFormat::Token>(state, source, reader, text.size());
}

void XMLRead(benchmark::State& state) {
  const std::string& text = XMLText(state.range(0));
  FromMemory source(text);
  Sorn::XML::Reader reader(&source);
  ReadAll<Sorn::XML::Reader::Token>(state, source, reader, text.size());
}

void XMLReadModel(benchmark::State& state) {
  const std::string& text = XMLText(state.range(0));
  FromMemory source(text);
  Sorn::XML::Reader format(&source);
  Sorn::GenericDataFormat::XML::Reader reader(format);
  ReadAll<Sorn::GenericDataFormat::Token>(state, source, reader, text.size());
}

// A SAX handler that touches every token: it counts them and the bytes of every name and text.
struct Touch : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Touch> {
  std::size_t Tokens = 0;
  std::size_t Bytes = 0;
  bool Default() {
    ++Tokens;
    return true;
  }
  bool String(const char*, rapidjson::SizeType length, bool) {
    Bytes += length;
    return Default();
  }
  bool Key(const char*, rapidjson::SizeType length, bool) {
    Bytes += length;
    return Default();
  }
};

void RapidJSONRead(benchmark::State& state) {
  const std::string& text = JSONText(state.range(0));
  for (auto _ : state) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    Touch handler;
    if (!reader.Parse(stream, handler)) state.SkipWithError("RapidJSON parse failed");
    benchmark::DoNotOptimize(handler.Tokens + handler.Bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Parses the buffer into a tree and walks it in document order, touching every node's name and
// value and every attribute.
void PugiXMLRead(benchmark::State& state) {
  const std::string& text = XMLText(state.range(0));
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) state.SkipWithError("pugixml parse failed");
    std::size_t touched = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
      touched += static_cast<unsigned char>(node.name()[0]) + static_cast<unsigned char>(node.value()[0]);
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        touched += static_cast<unsigned char>(a.value()[0]);
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node && !node.next_sibling()) node = node.parent();
      if (node) node = node.next_sibling();
    }
    benchmark::DoNotOptimize(touched);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(JSONWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSONWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXMLWrite)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONRead)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONReadModel)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJSONRead)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLRead)->Arg(QUARTER)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLReadModel)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXMLRead)->Arg(ONE_MB)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The summary: each of ours beside its reference, from the same run.

// Keeps the bytes per second of every run (the median when there are repetitions).
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      if (median || Rates.count(name) == 0) Rates[name] = rate->second.value;
    }
  }

  void PrintSummary() const {
    struct Pair {
      const char* Ours;
      const char* Reference;
    } const pairs[] = {
        {"JSONRead", "RapidJSONRead"}, {"JSONReadModel", "RapidJSONRead"}, {"XMLRead", "PugiXMLRead"},
        {"XMLReadModel", "PugiXMLRead"}, {"JSONWrite", "RapidJSONWrite"},  {"XMLWrite", "PugiXMLWrite"},
    };
    std::printf("\n%-16s %10s   %-16s %10s   %s\n", "1 MB document", "MB/s", "reference", "MB/s", "ratio");
    for (const Pair& p : pairs) {
      const auto ours = Rates.find(std::string(p.Ours) + "/" + std::to_string(ONE_MB));
      const auto reference = Rates.find(std::string(p.Reference) + "/" + std::to_string(ONE_MB));
      if (ours == Rates.end() || reference == Rates.end()) continue;
      std::printf("%-16s %10.1f   %-16s %10.1f   %.3f\n", p.Ours, ours->second / 1e6, p.Reference,
                  reference->second / 1e6, ours->second / reference->second);
    }
  }

 private:
  std::map<std::string, double> Rates;
};

}  // namespace

// Nine repetitions, interleaved at random among the benchmarks, unless the command line asks
// otherwise: on a shared machine the load then weighs on ours and on the references alike, and
// the summary takes the medians. Freed memory stays in the process: on a virtual machine, giving
// it back and faulting it in again on the next iteration costs more than the parsing (pugixml
// allocates its tree anew for each document), and that is not what is measured.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false;
  for (char* a : args) repetitions = repetitions || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
  char defaultRepetitions[] = "--benchmark_repetitions=9";
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!repetitions) {
    args.push_back(defaultRepetitions);
    args.push_back(interleaved);
    args.push_back(aggregatesOnly);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  recorder.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
