// The progress of a batch, entry by entry, in the shared message window --
// drawn at most about 20 times a second, so that a batch over a slow
// terminal line (ssh) is not held up by its own messages.
//
//   BatchProgress progress;
//   for (...each entry...) progress.show("Working", "Moving X (3 of 900)...");
//   progress.finish();                  // the last state, if not yet drawn
//   frame::messageWindow().erase();
//
// The first state is drawn at once; later ones only when kProgressMs have
// passed on the installed clock since the last drawing, the rest are
// remembered; finish() draws the latest remembered one, so the operator
// always sees where the batch ended.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace kav::files {

inline constexpr std::int64_t kProgressMs = 50;

class BatchProgress {
 public:
  void show(const Text& title, const Text& text);
  // A state drawn whatever the time (one per area of an area-level batch).
  void showNow(const Text& title, const Text& text);
  void finish();

 private:
  void draw();
  Text title_, text_;
  bool drawnAny_ = false;
  bool pending_ = false;
  std::int64_t lastDrawn_ = 0;
};

}  // namespace kav::files
