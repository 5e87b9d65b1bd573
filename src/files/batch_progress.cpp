/*
 * Stores the latest state and draws it now or later; pending_ marks one not yet drawn.
 */
#include "files/batch_progress.h"

#include "frame/messages.h"
#include "platform/clock.h"

namespace kav::files {

void BatchProgress::show(const Text& title, const Text& text) {
  title_ = title;
  text_ = text;
  pending_ = true;
  if (!drawnAny_ || platform::clock().monotonicMs() - lastDrawn_ >= kProgressMs) draw();
}

void BatchProgress::showNow(const Text& title, const Text& text) {
  title_ = title;
  text_ = text;
  draw();
}

void BatchProgress::finish() {
  if (pending_) draw();
}

void BatchProgress::draw() {
  frame::showMessage(title_, text_);
  drawnAny_ = true;
  pending_ = false;
  // Read after the drawing, so the time a slow one takes does not count towards the interval.
  lastDrawn_ = platform::clock().monotonicMs();
}

}  // namespace kav::files
