#include "data/data_state.h"

#include "data/ext_desc.h"
#include "data/file_list.h"
#include "platform/file_watch.h"

namespace kav::data {

void resetDataState() {
  closeFileList();
  currentListPath.clear();
  descState = DescriptionState{};
  platform::forgetAllFileStates();
}

}  // namespace kav::data
