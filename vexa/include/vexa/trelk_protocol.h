// The command interface every printer protocol offers: send a command container and receive its
// answer, the waiting state, and the sequence numbers by which the printer tells a new command
// from a repeated one.
#pragma once

#include <cstdint>

#include <sorn/ascii.h>

#include <vexa/data_container.h>
#include <vexa/protocol.h>

namespace Vexa {

class TrelkProtocol : public CommunicationsProtocol {
 public:
  // name: identifier of the debug handle.
  explicit TrelkProtocol(const char* name);

  // Sends one command and receives its answer; true when an answer was accepted.
  virtual bool SendCommand(const TrelkDataContainer& command) = 0;
  // The last answer's fields, without the status words.
  virtual const TrelkDataContainer& GetAnswer() const = 0;
  // The last command was answered with the printer's waiting state.
  virtual bool IsBusy() const = 0;
  virtual bool SetNextSequence(unsigned sequence) = 0;
  virtual unsigned GetNextSequence() const = 0;
  virtual unsigned GetReceivedSequence() const = 0;
  virtual void IncrementSequence() = 0;
  virtual void GetSequenceRange(unsigned& first, unsigned& last) = 0;
  // The printer and fiscal status words of the last answer, as the protocol worked them out when it
  // read it. A word the answer lacks is 0, and the result is then false with the error set; a
  // protocol that carries no status words fails with INTERFACE_UNKNOWN_PROTOCOL.
  virtual bool GetStatusWords(std::uint16_t& printer, std::uint16_t& fiscal) const;

  Sorn::ASCII::Charsets GetDataEncoding() const { return DataEncoding; }
  // Where the last answer's fields stand, as the protocol judged when it read it. IN_PLACE: where
  // its command puts them, as its trace showed it or as it has its command's shape. Of an answer its
  // trace masked: SHORT, its status words are of their form but it has fewer fields than its
  // command's answer in the model, so they are in place on a printer whose protocol level gives that
  // answer no more; OUT_OF_PLACE, any field of it may be any other, a secret one too.
  enum class AnswerPlace : std::uint8_t { IN_PLACE, SHORT, OUT_OF_PLACE };
  AnswerPlace GetAnswerPlace() const { return Place; }

 protected:
  // Character set of the command being sent, also given to its answer.
  Sorn::ASCII::Charsets DataEncoding = Sorn::ASCII::NO_CHARSET;
  AnswerPlace Place = AnswerPlace::IN_PLACE;
};

}  // namespace Vexa
