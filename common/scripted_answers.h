// The answers a screen without a window gives to OK/Cancel questions: scripted ones in order,
// then one answer for all, else the screen asks in its own way.
#pragma once

#include <deque>
#include <optional>

namespace common {

struct ScriptedAnswers {
  std::deque<bool> answers;         // answers to the next questions, in order
  std::optional<bool> everyanswer;  // when no scripted answer is left

  // Takes the next scripted answer, else everyanswer; nothing when neither is there.
  std::optional<bool> nextanswer() {
    if (!answers.empty()) {
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return everyanswer;
  }
};

}  // namespace common
