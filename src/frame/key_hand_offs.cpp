/*
 * Each hand-off only queues its keys and returns; they take effect when the next screen reads the
 * keyboard.
 */
#include "frame/key_hand_offs.h"

#include "platform/screen_console.h"

namespace kav::frame {

void handOffEnterToEditor() { platform::stuffKey(platform::key::enter); }

void handOffSearchToAreaLevel(char key) {
  platform::stuffKey(platform::key::esc);
  platform::stuffKey(platform::keyFor(key));
}

void handOffReturnToArchiver() { platform::stuffKey(platform::key::enter); }

}  // namespace kav::frame
