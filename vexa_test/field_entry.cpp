/*
 * The fields of one command are asked for, or shown, from the command's catalogue entry.
 * DoCommandFields skips fields above the printer's protocol. When reading, it builds a caption,
 * sets the editor's completion for the field's kind, and reads the value through the history
 * editor, or through ReadSecret for a secret field. Enum and bit-field completion returns the
 * option list that DoCommandFields leaves in the shared state, so that list is filled before the
 * editor starts. When showing, each value goes through Mostrable before it is printed.
 */
#include "field_entry.h"

#include <sorn/text_buffer.h>
#include <vexa/argentina/campos_secretos_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

#include "report.h"

namespace VexaTest {

namespace {

using Sorn::Console::KeyClass;
using Sorn::Console::RetValues;
namespace Secretos = Vexa::Argentina::RG3561::Secretos;

// The hint after a field's prompt, by the kind of its value.
std::string Hint(const Vexa::Test::FieldIn& field) {
  switch (field.Type) {
    case Vexa::DATE: return " <AAMMDD>";
    case Vexa::LONGDATE: return " <AAAAMMDD>";
    case Vexa::TIME: return " <HHMMSS>";
    case Vexa::ENUM:
    case Vexa::BITFIELD: return " <TAB para opciones>";
    case Vexa::INTEGER:
    case Vexa::REAL: return " <" + field.Range + ">";
    default: return "";
  }
}

Sorn::Console::History::Parameters FieldParameters() {
  Sorn::Console::History::Parameters p;
  p.ArgumentCompletion = nullptr;
  p.CaseInsensitive = true;
  p.PrintPartialMatches = true;
  p.AddSeparatorAfterMatch = true;
  p.SaveHistoryOnFile = true;
  p.HistoryFilename = VEXA_TEST_HISTORY;
  return p;
}

// The secret typed so far; the editor's own line holds one asterisk per character.
std::string& SecretText() { return State().Run.SecretText; }

// Keys of a secret field: characters are kept aside and shown as asterisks; only erasing the last
// character, Enter and the cancel keys act. Nothing reaches a history.
RetValues SecretKeyHandler(KeyClass key, char c, const std::string&, std::string& line) {
  switch (key) {
    case Sorn::Console::REGULAR_KEY:
      SecretText() += c;
      line += '*';
      return Sorn::Console::Changed;
    case Sorn::Console::BACKSPACE:
      if (!SecretText().empty()) {
        SecretText().pop_back();
        line.pop_back();
      }
      return Sorn::Console::Changed;
    case Sorn::Console::ENTER: return Sorn::Console::Success;
    case Sorn::Console::ESCAPE:
    case Sorn::Console::BREAK: return Sorn::Console::Abort;
    default: return Sorn::Console::Discard;
  }
}

bool ReadSecret(std::string& value, const std::string& caption) {
  // The text lives in the run state because the key handler receives only the key, the prompt and
  // the editor's line. It is emptied first so that an earlier secret does not prefix this one.
  SecretText().clear();
  std::string shown;
  const bool accepted = Sorn::Console::ReadLine(shown, caption, SecretKeyHandler);
  value = SecretText();
  // The text is overwritten before clear, so the typed characters do not remain in the storage the
  // string keeps.
  SecretText().assign(SecretText().size(), '\0');
  SecretText().clear();
  // Trailing blanks go, as the editor removes them from every other field.
  value.erase(value.find_last_not_of(' ') + 1);
  return accepted;
}

}  // namespace

void SetRegularFieldOptions() { Sorn::Console::History::SetParameters(FieldParameters()); }

void SetEnumOptions() {
  auto p = FieldParameters();
  p.ArgumentCompletion = EnumCompletionFunction;
  // An enum completion is followed by no separator; bit fields keep the separator of the base
  // settings.
  p.AddSeparatorAfterMatch = false;
  Sorn::Console::History::SetParameters(p);
}

void SetBitFieldsOptions() {
  auto p = FieldParameters();
  p.ArgumentCompletion = EnumCompletionFunction;
  Sorn::Console::History::SetParameters(p);
}

std::list<std::string> EnumCompletionFunction(const Sorn::Console::History::Parameters&,
                                              const std::vector<std::string>&) {
  const auto& options = State().CurrentOptions;
  return std::list<std::string>(options.begin(), options.end());
}

bool DoCommandFields(const Command& c, Vexa::TrelkDataContainer& Fields, bool Get) {
  ConsoleState& s = State();
  Vexa::Argentina::RG3561::Comandos code;
  // The catalogue name must name a protocol command; when reading, its code starts the container.
  if (!Vexa::Argentina::RG3561::FromString(c.Name.c_str(), code)) {
    Sorn::Console::Print("Comando %s desconocido\n", c.Name.c_str());
    return false;
  }
  if (Get) {
    Fields = Vexa::TrelkDataContainer(static_cast<Vexa::TrelkDataContainer::Byte>(code));
    Sorn::Console::ClearScreen();
  }
  Sorn::Console::Print("\n%s - %s\n\n", c.Name.c_str(), c.Description.c_str());

  Sorn::TextBuffer text;
  for (const Vexa::Test::FieldIn& field : c.FieldsIn) {
    // Fields newer than the connected printer's protocol are neither asked for nor shown.
    if (field.Protocol > s.CurrentPrinterVersion.Protocol) continue;
    if (!Get) {
      // Whole, as it goes to the printer: a formatted print stops at the console's buffer.
      std::string& line = s.Run.ScreenLine;
      if (!Fields.CopyWholeField(field.Order, text)) {
        Error();
        return false;
      }
      line.assign(1, '\t').append(field.Description).append(": ");
      line.append(Secretos::Mostrable(code, false, field.Order, text.c_str())).append(1, '\n');
      Sorn::Console::Print(line);
      continue;
    }

    std::string caption = field.Description + Hint(field);
    if (!field.Default.empty()) caption += " [" + field.Default + "]";
    caption += ": ";

    // The options are reset on every field, so completion left by an earlier enum or bit field
    // does not carry over to a plain one.
    SetRegularFieldOptions();
    if (field.Type == Vexa::ENUM || field.Type == Vexa::BITFIELD) {
      s.CurrentOptions.clear();
      for (const Vexa::Test::Option& option : field.Options) {
        // An option that lists no versions applies to every engine version.
        if (option.Versions.empty() || option.Versions.count(s.CurrentPrinterVersion.EngineVersion) != 0)
          s.CurrentOptions.push_back(option.Name);
      }
      if (field.Type == Vexa::ENUM)
        SetEnumOptions();
      else
        SetBitFieldsOptions();
    }

    std::string value;
    // Secret fields bypass the history handler, so their values do not reach the history file.
    const bool accepted = Secretos::EsSecreto(code, false, field.Order)
                              ? ReadSecret(value, caption)
                              : Sorn::Console::ReadLine(value, caption, Sorn::Console::History::KeyHandler);
    // A cancelled field returns false, and the container keeps the fields set so far.
    if (!accepted) return false;
    if (!Fields.SetWholeField(field.Order, value)) {
      Error();
      return false;
    }
  }
  return true;
}

}  // namespace VexaTest
