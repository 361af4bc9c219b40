#pragma once
// One question of a card: the text shown under the card, the spoken question and
// the spoken answer. Which of them a tap shows or speaks depends on whether the
// card is a reverse card (see LevelEntry); play only ever uses a card's first one.
#include <string>

#include "platform/core/field_codec.h"

struct Question {
  std::string question;
  kc::ClipPtr voice;   // optional: without it nothing is spoken when the card arrives
  kc::ClipPtr answer;  // optional for a normal card, needed by a counting card

  static void Describe(kc::RecordBuilder<Question>& r) {
    r.Field("question", &Question::question);
    r.Field("voice", &Question::voice);
    r.Field("answer", &Question::answer);
  }

  // Same text and the very same clips (for the authoring tool and tests).
  friend bool operator==(const Question&, const Question&) = default;
};
