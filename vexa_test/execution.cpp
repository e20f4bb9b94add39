#include "execution.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <sorn/console.h>
#include <sorn/text_buffer.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_secretos_RG3561.h>
#include <vexa/argentina/impresora_fiscal.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa_test/line_format.h>

#include "report.h"

namespace VexaTest {

namespace {

namespace RG3561 = Vexa::Argentina::RG3561;

// One answers-file line per answer; a line that cannot be written is reported once per run.
void WriteAnswerLine(const Vexa::TrelkDataContainer& answer) {
  ConsoleState& s = State();
  std::string& line = s.Run.AnswerLine;
  std::uint16_t printer = 0;
  std::uint16_t fiscal = 0;
  // A status set that an HTTP answer lacks is written as 0000.
  s.Impresora->GetProtocol().GetStatusWords(printer, fiscal);
  const bool written = ToAnswerLine(answer, printer, fiscal, line) && s.AnswerFile.Write(line);
  if (!written && !s.AnswerFileFailed) {
    s.AnswerFileFailed = true;
    Sorn::Console::Print("No se pudo escribir \"%s\": ", AnswerFilename);
    Error();
  }
}

// The symbolic text of answer field n, whole (text holds the field); "" for a field the answer
// lacks, and for one that cannot be copied (the error is then set).
std::string_view SymbolicField(const Vexa::TrelkDataContainer& answer, std::uint32_t n, Sorn::TextBuffer& text) {
  std::string_view value;
  return RG3561::ValorCompletoCampoOut(answer, n, true, text, value) ? value : "";
}

// Whether the answer's fields stand where its command puts them, as the protocol judged when it
// read it. One short of the model's fields is so when it has those that its command's answer has at
// the printer's level: a printer below the top level answers with fewer.
bool FieldsInPlace(const ConsoleState& s, const Command& answerCommand, const Vexa::TrelkDataContainer& answer) {
  using Place = Vexa::TrelkProtocol::AnswerPlace;
  const Place place = s.Impresora->GetProtocol().GetAnswerPlace();
  if (place != Place::SHORT) return place == Place::IN_PLACE;
  std::uint32_t needed = 0;
  for (const Vexa::Test::FieldOut& field : answerCommand.FieldsOut)
    if (field.Protocol <= s.CurrentPrinterVersion.Protocol) needed = std::max(needed, field.Order + 1);
  return answer.GetNumberOfFields() >= needed;
}

// The value of an answer field the display shows, as the screen shows it (Visible: the printer's
// bytes, a NUL among them, never drive the terminal); false for one it leaves out. Every field of
// an answer whose fields are out of place is masked: any of them may hold a secret, whatever
// command the answer reads as.
bool Shown(const Vexa::Test::FieldOut& field, const Vexa::TrelkDataContainer& answer, bool masked,
           Sorn::TextBuffer& text, std::string& value) {
  if (field.Protocol > State().CurrentPrinterVersion.Protocol) return false;
  if (!field.ConditionValue.empty() && field.ConditionValue != SymbolicField(answer, field.ConditionField, text))
    return false;
  value = masked ? RG3561::Secretos::MASCARA
                 : Sorn::Console::Visible(RG3561::Secretos::Mostrable(answer.Command, true, field.Order,
                                                                       SymbolicField(answer, field.Order, text)));
  return true;
}

// The fields in two passes, the widths first, so that nothing is kept between them.
void ShowAnswerFields(const Command& answerCommand, const Vexa::TrelkDataContainer& answer) {
  ConsoleState& s = State();
  const bool masked = !FieldsInPlace(s, answerCommand, answer);
  std::size_t longestCaption = 0;
  std::size_t longestAnswer = 0;
  Sorn::TextBuffer text;
  std::string value;
  for (const Vexa::Test::FieldOut& field : answerCommand.FieldsOut) {
    if (Shown(field, answer, masked, text, value)) {
      longestCaption = std::max(longestCaption, field.Description.size());
      longestAnswer = std::max(longestAnswer, value.size());
    }
  }
  // Each line built whole: a formatted print stops at the console's buffer, a value need not.
  std::string& line = s.Run.ScreenLine;
  for (const Vexa::Test::FieldOut& field : answerCommand.FieldsOut) {
    if (!Shown(field, answer, masked, text, value)) continue;
    line.assign(1, '\t').append(field.Description).append(longestCaption - field.Description.size() + 2, ' ');
    line.append(longestAnswer - value.size(), ' ').append(value).append(1, '\n');
    Sorn::Console::Print(line);
  }
}

}  // namespace

bool DoExecute(const Command& Command, const Vexa::TrelkDataContainer& Fields, bool& InBusyState) {
  ConsoleState& s = State();
  if (s.Http != nullptr) s.Http->Configure(RETRIES, Timeout);

  // What was printed so far (the command's title, the last result) shows before the printer is
  // awaited, however slow it is.
  Sorn::Console::FlushOutput();
  const bool sent = s.Impresora->EnviarComando(Fields);
  Sorn::Console::Print("\nResultado:\n");
  if (!sent) {
    Sorn::Console::Print("\t");
    Error();
    return false;
  }

  InBusyState = s.Impresora->GetProtocol().IsBusy();
  if (InBusyState) Sorn::Console::Print("\tControlador en espera.\n");
  Sorn::Console::Print("\tEstado de impresora: %s\n", s.Impresora->ObtenerEstado().Impresora.ToString());
  Sorn::Console::Print("\tEstado fiscal: %s\n",
                       s.Impresora->ObtenerEstado().Fiscal.ToString(Vexa::Argentina::EstadoFiscal::TODO));

  const Vexa::TrelkDataContainer& answer = s.Impresora->ObtenerRespuesta();
  if (!InBusyState && s.AnswerFile.IsOpen()) WriteAnswerLine(answer);

  if (answer.GetNumberOfFields() == 0) {
    Sorn::Console::Print("\tNo hay campos de respuesta.\n");
    return true;
  }
  const VexaTest::Command* answerCommand = GetCommand(answer.Command);
  if (answerCommand == nullptr) {
    Sorn::Console::Print("\tComando de respuesta desconocido.\n");
    return true;
  }
  if (answerCommand->Name != Command.Name) {
    // The answer of the command that put the printer into its waiting state.
    Sorn::Console::Print("\tEspera terminada.\n\tRespuesta original a %s:\n\n", answerCommand->Description.c_str());
    InBusyState = false;
  } else {
    Sorn::Console::Print("\tRespuesta:\n\n");
  }
  ShowAnswerFields(*answerCommand, answer);
  return true;
}

}  // namespace VexaTest
