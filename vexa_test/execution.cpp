#include "execution.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/impresora_fiscal.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa/trelk_packet_protocol.h>

#include "field_entry.h"
#include "startup.h"

namespace VexaTest {

namespace {

namespace RG3561 = Vexa::Argentina::RG3561;

// A status word rebuilt from the names of its set bits.
template <class Word>
std::uint16_t WordFromNames(Vexa::TrelkHTTPProtocol& http) {
  Word word;
  Vexa::TrelkHTTPProtocol::StringStatus set;
  if (http.GetStringStatusByName(Word::GetID(), set)) {
    for (unsigned bit = 1; bit <= Word::GetNumberOfBits(); ++bit) {
      const char* name = Word::BitName(bit);
      if (name != nullptr && set.Test(name)) word.Set(bit, true);
    }
  }
  return word.ToInteger();
}

// One answers-file line: code byte, both status words, then each field in its protocol form.
// A line end inside a field would split the line, so CR and LF become blanks.
void WriteAnswerLine(const Vexa::TrelkDataContainer& answer) {
  ConsoleState& s = State();
  Vexa::TrelkProtocol& protocol = s.Impresora->GetProtocol();
  std::uint16_t printer = 0;
  std::uint16_t fiscal = 0;
  if (auto* packet = dynamic_cast<Vexa::TrelkPacketProtocol*>(&protocol)) {
    printer = packet->GetPrinterStatusWord();
    fiscal = packet->GetFiscalStatusWord();
  } else if (auto* http = dynamic_cast<Vexa::TrelkHTTPProtocol*>(&protocol)) {
    printer = WordFromNames<RG3561::Estado::Impresora>(*http);
    fiscal = WordFromNames<RG3561::Estado::Fiscal>(*http);
  }
  char words[16];
  std::snprintf(words, sizeof words, "%c%04X%c%04X", FS, static_cast<unsigned>(printer), FS,
                static_cast<unsigned>(fiscal));
  std::string line(1, static_cast<char>(answer.Command));
  line += words;
  for (unsigned i = 0; i < answer.GetNumberOfFields(); ++i) {
    const std::string text = answer.GetField(i);
    const char* form = RG3561::ValorCampoOut(answer, i, text.c_str(), false);
    std::string value = form != nullptr ? form : text;
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    line += FS;
    line += value;
  }
  line += '\n';
  s.AnswerFile << line;
  s.AnswerFile.flush();
}

// The symbolic text of answer field n; "" for a field the answer lacks.
std::string SymbolicField(const Vexa::TrelkDataContainer& answer, std::uint32_t n) {
  if (n >= answer.GetNumberOfFields()) return "";
  const std::string text = answer.GetField(n);
  const char* symbolic = RG3561::ValorCampoOut(answer, n, text.c_str(), true);
  return symbolic != nullptr ? std::string(symbolic) : text;
}

void ShowAnswerFields(const Command& answerCommand, const Vexa::TrelkDataContainer& answer) {
  const ConsoleState& s = State();
  std::vector<std::pair<std::string, std::string>> shown;
  std::size_t longestCaption = 0;
  std::size_t longestAnswer = 0;
  for (const Vexa::Test::FieldOut& field : answerCommand.FieldsOut) {
    if (field.Protocol > s.CurrentPrinterVersion.Protocol) continue;
    if (!field.ConditionValue.empty() && field.ConditionValue != SymbolicField(answer, field.ConditionField)) continue;
    std::string value = SymbolicField(answer, field.Order);
    if (IsSecretField(field.Name)) value = Masked(value);
    longestCaption = std::max(longestCaption, field.Description.size());
    longestAnswer = std::max(longestAnswer, value.size());
    shown.emplace_back(field.Description, std::move(value));
  }
  for (const auto& [caption, value] : shown)
    Sorn::Console::Print("\t%-*s  %*s\n", static_cast<int>(longestCaption), caption.c_str(),
                         static_cast<int>(longestAnswer), value.c_str());
}

}  // namespace

bool GetCommand(unsigned char CmdOp, Command& Command) {
  for (const auto& [group, commands] : State().CommandsByGroup) {
    for (const Vexa::Test::Command& candidate : commands) {
      RG3561::Comandos code;
      if (RG3561::FromString(candidate.Name.c_str(), code) && static_cast<unsigned>(code) == CmdOp) {
        Command = candidate;
        return true;
      }
    }
  }
  return false;
}

bool DoExecute(const Command& Command, const Vexa::TrelkDataContainer& Fields, bool& InBusyState) {
  ConsoleState& s = State();
  s.LastCommand.Command = Command;
  s.LastCommand.Fields = Fields;

  Vexa::TrelkProtocol& protocol = s.Impresora->GetProtocol();
  if (auto* http = dynamic_cast<Vexa::TrelkHTTPProtocol*>(&protocol)) http->Configure(RETRIES, Timeout);

  const bool sent = s.Impresora->EnviarComando(Fields);
  Sorn::Console::Print("\nResultado:\n");
  if (!sent) {
    Sorn::Console::Print("\t");
    Error();
    return false;
  }

  InBusyState = protocol.IsBusy();
  if (InBusyState) Sorn::Console::Print("\tControlador en espera.\n");
  Sorn::Console::Print("\tEstado de impresora: %s\n", s.Impresora->ObtenerEstado().Impresora.ToString());
  Sorn::Console::Print("\tEstado fiscal: %s\n",
                       s.Impresora->ObtenerEstado().Fiscal.ToString(Vexa::Argentina::EstadoFiscal::TODO));

  const Vexa::TrelkDataContainer answer = s.Impresora->ObtenerRespuesta();
  if (!InBusyState && s.AnswerFile.is_open()) WriteAnswerLine(answer);

  if (answer.GetNumberOfFields() == 0) {
    Sorn::Console::Print("\tNo hay campos de respuesta.\n");
    return true;
  }
  VexaTest::Command answerCommand;
  if (!GetCommand(answer.Command, answerCommand)) {
    Sorn::Console::Print("\tComando de respuesta desconocido.\n");
    return true;
  }
  if (answerCommand.Name != Command.Name) {
    // The answer of the command that put the printer into its waiting state.
    Sorn::Console::Print("\tEspera terminada.\n\tRespuesta original a %s:\n\n", answerCommand.Description.c_str());
    InBusyState = false;
  } else {
    Sorn::Console::Print("\tRespuesta:\n\n");
  }
  ShowAnswerFields(answerCommand, answer);
  return true;
}

}  // namespace VexaTest
