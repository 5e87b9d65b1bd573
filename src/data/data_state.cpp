/*
 * Assigns a fresh description state, then drops the remembered file states.
 */
#include "data/data_state.h"

#include "data/ext_desc.h"
#include "platform/file_watch.h"

namespace kav::data {

void resetDataState() {
  descState = DescriptionState{};
  platform::forgetAllFileStates();
}

}  // namespace kav::data
