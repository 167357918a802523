// The token stream's work once a part: where a line starts, what of it is cut, and what its end
// says of the next sentence.
#include "kestrom/core/scan/token_stream.h"

namespace kestrom {

namespace {

bool control(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

void TTokenStream::givepart(std::string_view text, bool whole) {
  inpart_ = false;
  if (atlinestart_) {
    ++lines_;
    if (hook_ != nullptr) hook_(hookcontext_, lines_);
    part_.offset = 0;
    leading_ = true;
    comment_ =
        rule_.comment == TTokenRule::TComment::kFirstByte && !text.empty() && text.front() == '#';
    first_ = true;
    carry_ = sentences_.carries(true);
  } else {
    part_.offset += part_.text.size();
  }
  continued_ = holding_;
  atlinestart_ = whole;
  part_.text = text;
  part_.line = lines_;
  part_.whole = whole;
  part_.comment = comment_;
  if (comment_) return;
  std::size_t begin = 0;
  if (leading_) {
    while (begin < text.size() && control(text[begin])) ++begin;
    if (begin == text.size()) {
      if (whole && rule_.sentences) sentences_.emptyline();
      return;
    }
    leading_ = false;
    if (rule_.comment == TTokenRule::TComment::kAfterBlanks && text[begin] == '#') {
      comment_ = part_.comment = true;
      return;
    }
  }
  // The blanks before the first word need no trimming: none starts a word or ends a sentence.
  std::size_t end = text.size();
  if (whole && rule_.trimend)
    while (end > begin && control(text[end - 1])) --end;
  cut_ = text.substr(0, end);
  after_ = 0;
  cutter_.give(cut_, whole);
  inpart_ = true;
}

bool TTokenStream::nextpart() {
  inpart_ = false;
  std::string_view text;
  bool whole;
  if (reader_ == nullptr || !reader_->nextpart(text, whole)) return false;
  givepart(text, whole);
  return true;
}

void TTokenStream::endpart() {
  inpart_ = false;
  const std::size_t used = cutter_.used();
  holding_ = !part_.whole && used < cut_.size();
  // A held run goes on from the part before and fills this one when the cutter stopped at its
  // start: a new run cannot begin there, so it still starts where it started.
  if (holding_ && !(continued_ && used == 0)) heldoffset_ = part_.offset + used;
  if (!rule_.sentences) return;
  const std::string_view rest = cut_.substr(after_, used - after_);
  if (!part_.whole) {
    carry_ = carry_ || TSentenceStarts::endssentence(rest);
    return;
  }
  // A sentence end in an earlier part of the rest counts as one in this part (and when the line
  // has no word yet, carry_ is the sentence end carried from before it, which endline keeps).
  sentences_.endline(carry_ ? std::string_view(".") : rest, first_);
}

}  // namespace kestrom
