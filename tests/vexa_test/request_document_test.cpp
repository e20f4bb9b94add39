// Request documents to sequence lines and answers lines to the answers document, in memory: what
// each list member becomes, what stops a conversion, and the document of a run's answers.
#include <vexa_test/request_document.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <vexa/errno.h>

#include "support/memory_documents.h"

namespace {

const std::string FS(1, '\x1c');

TEST(RequestDocument, ListMembersBecomeLines) {
  // Each case's Lines are compared even when the conversion fails. The bound cases size the field
  // from MAX_LINE. The line "A" + FS + FS + text is 3 + (MAX_LINE - 3) = MAX_LINE characters,
  // which passes. One more character gives MAX_LINE + 1, which is refused; the message reports
  // that field length as 1048574 against a bound of 1048576.
  const struct {
    const char* Name;
    bool XML;
    std::string Text;
    bool Ok;
    std::vector<std::string> Lines;  // the lines given, also before a failure
    Sorn::Error::ErrNo Error;        // when not Ok
    std::string Context;             // when not Ok and not empty
  } cases[] = {
      {"two lists, pairs and objects outside them ignored", false,
       R"({"Pedido": {"Otro": 1, "Sub": {"a": [1, 2]}, "Comandos": [{"className": "ConsultarSubtotal"},)"
       R"( "sleep 1", {"className": "ConsultarSubtotal", "Impresion": "ImprimeSubtotal"}], "Mas": ["abort"]}})",
       true, {"C", "..sleep 1", "C" + FS + "P", "..abort"}, 0, ""},
      {"xml", true,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pedido><Comandos type=\"list\"><ConsultarSubtotal/>"
       "<Comandos>sleep 1</Comandos><consultarsubtotal><Impresion>ImprimeSubtotal</Impresion></consultarsubtotal>"
       "</Comandos></Pedido>\n",
       true, {"C", "..sleep 1", "C" + FS + "P"}, 0, ""},
      {"empty list", false, R"({"Pedido": {"Comandos": []}})", true, {}, 0, ""},
      {"first member a list", false, R"({"Pedido": []})", false, {}, Vexa::Error::INTERFACE_SYNTAX_ERROR,
       "JSON: se esperaba un objeto"},
      {"list inside a list", false, R"({"Pedido": {"Comandos": ["pause", ["abort"]]}})", false, {"..pause"},
       Vexa::Error::INTERFACE_SYNTAX_ERROR, "JSON: se esperaba un elemento de array o un objeto"},
      {"unknown command", false, R"({"Pedido": {"Comandos": ["pause", {"className": "NoExiste"}]}})", false,
       {"..pause"}, Vexa::Error::INTERFACE_UNRECOGNIZED_COMMAND, ""},
      {"line end in a directive", false, R"({"Pedido": {"Comandos": ["pause", "sleep 1\n..abort"]}})", false,
       {"..pause"}, Vexa::Error::INTERFACE_SYNTAX_ERROR, "JSON: valor con fin de línea o separador"_cp437},
      {"separator in a field", false,
       R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal", "Impresion": "a\u001cb"}]}})", false, {},
       Vexa::Error::INTERFACE_SYNTAX_ERROR, "JSON: valor con fin de línea o separador"_cp437},
      // Unlike an answers document, a request has no NUL byte to carry.
      {"NUL in a field", false,
       R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": "a\u0000b"}]}})", false, {},
       Sorn::Error::JSON_SYNTAX_ERROR, "Caracter unicode U+0000 no soportado"},
      // Fields of any length pass whole, and are checked whole.
      {"long field", false,
       R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": ")" + std::string(70000, 't') +
           R"("}]}})",
       true, {"A" + FS + FS + std::string(70000, 't')}, 0, ""},
      {"separator deep in a long field", false,
       R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": ")" + std::string(30000, 't') +
           R"(\u001c"}]}})",
       false, {}, Vexa::Error::INTERFACE_SYNTAX_ERROR, "JSON: valor con fin de línea o separador"_cp437},
      // A line longer than a sequence file holds is refused, naming the request and the field.
      {"line at the bound", false,
       R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": ")" +
           std::string(VexaTest::MAX_LINE - 3, 't') + R"("}]}})",
       true, {"A" + FS + FS + std::string(VexaTest::MAX_LINE - 3, 't')}, 0, ""},
      {"line past the bound", false,
       R"({"Pedido": {"Comandos": ["pause", {"className": "ImprimirTextoFiscal", "Texto": ")" +
           std::string(VexaTest::MAX_LINE - 2, 't') + R"("}]}})",
       false, {"..pause"}, Sorn::Error::IO_FORMAT_ERROR,
       "req: campo Texto de ImprimirTextoFiscal de 1048574 caracteres; una línea admite 1048576"_cp437},
      {"directive past the bound", false,
       R"({"Pedido": {"Comandos": [")" + std::string(VexaTest::MAX_LINE - 1, 'p') + R"("]}})", false, {},
       Sorn::Error::IO_FORMAT_ERROR, "req: elemento de lista de 1048575 caracteres; una línea admite 1048576"_cp437},
      {"cut short: only the root's end ends the request", false,
       R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}]})", false, {"C"}, Sorn::Error::JSON_EOF, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSupport::Document request({c.Text}, c.XML);
    // root starts as "old", so a successful case proves the conversion overwrote it with the
    // document's root name, "Pedido".
    std::string root = "old";
    std::vector<std::string> lines;
    // The last error is cleared first, so the error read after a failure is the one this
    // conversion set, not one left by an earlier case.
    Sorn::Error::OK();
    // "req" is the name the conversion puts in its messages, as the bound cases' "req: ..."
    // contexts show. Each line reaches the callback as a view, so it is copied into a string to
    // outlive the call.
    const bool ok = VexaTest::RequestToLines(request.Get(), "req", root, [&lines](std::string_view line) {
      lines.emplace_back(line);
      // Returning true accepts the line and lets the conversion go on; the next test shows that
      // false ends it.
      return true;
    });
    EXPECT_EQ(c.Ok, ok);
    EXPECT_EQ(c.Lines, lines);
    // A failed case skips the root check and goes on to check the error instead.
    if (c.Ok) {
      EXPECT_EQ("Pedido", root);
      continue;
    }
    // The context is printed on a mismatch, so a wrong error code still shows which message came
    // with it.
    EXPECT_EQ(c.Error, Sorn::Error::GetLastError().Error) << Sorn::Error::GetLastError().Context;
    // An empty Context means only the error code is checked, as in the unknown-command and
    // cut-short cases.
    if (!c.Context.empty()) {
      EXPECT_EQ(c.Context, Sorn::Error::GetLastError().Context);
    }
  }
}

// The callback accepts the first line (++given is 1, which is < 2) and refuses the second (2 < 2
// is false). The conversion then returns false without offering the third member, so given ends at
// 2.
TEST(RequestDocument, ALineNotKeptEndsTheConversion) {
  TestSupport::Document request({R"({"Pedido": {"Comandos": ["pause", "abort", "pause"]}})"}, false);
  std::string root;
  unsigned given = 0;
  EXPECT_FALSE(
      VexaTest::RequestToLines(request.Get(), "req", root, [&given](std::string_view) { return ++given < 2; }));
  EXPECT_EQ(2u, given);
}

// The answers of a run, each line offered as the answers file holds it.
TEST(AnswersDocument, LinesBecomeObjectsOfTheRootsList) {
  // This is an answers-file line: command code, two status words, then the field "7", all joined
  // by FS.
  const std::string answer = "C" + FS + "0000" + FS + "0000" + FS + "7";
  const struct {
    std::string Line;
    VexaTest::AnswerResults Result;
  } lines[] = {
      {answer, VexaTest::ANSWER_WRITTEN},
      {answer + "\r", VexaTest::ANSWER_WRITTEN},  // what follows a CR is no part of the line
      {"", VexaTest::ANSWER_INCOMPLETE},
      {"C" + FS + "0000", VexaTest::ANSWER_INCOMPLETE},
      {FS + "0000" + FS + "0000", VexaTest::ANSWER_INCOMPLETE},
      {"\x01" + FS + "0000" + FS + "0000", VexaTest::ANSWER_UNKNOWN_COMMAND},
  };
  // false gives the JSON form, as the expected text below shows.
  TestSupport::DocumentWriter document(false);
  // BeginAnswers opens the root "Pedido" and its "Respuestas" list, so it must come before any
  // WriteAnswer, with EndAnswers after the last one.
  ASSERT_TRUE(VexaTest::BeginAnswers(document.Get(), "Pedido"));
  // Only the two ANSWER_WRITTEN lines add objects. Empty, cut-short and unknown-code lines add
  // nothing, so the document ends with exactly two objects.
  for (const auto& l : lines) EXPECT_EQ(l.Result, VexaTest::WriteAnswer(document.Get(), l.Line)) << l.Line;
  ASSERT_TRUE(VexaTest::EndAnswers(document.Get()));
  document.Close();
  const std::string object = R"(
			{
				"Estado":
				{
					"Impresora":
					[
					],
					"Fiscal":
					[
					]
				},
				"CantidadItems": "7"
			})";
  // The object text begins with a newline, three tabs and "{", so index 5 falls just after the
  // brace. Only the first object carries className in the expected document; the second is the
  // plain object.
  const std::string first = std::string(object).insert(5, "\n\t\t\t\t\"className\": \"ConsultarSubtotal\",");
  EXPECT_EQ("{\n\t\"Pedido\":\n\t{\n\t\t\"Respuestas\":\n\t\t[" + first + "," + object + "\n\t\t]\n\t}\n}",
            document.Text());
}

}  // namespace
