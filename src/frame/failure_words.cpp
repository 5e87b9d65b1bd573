#include "frame/failure_words.h"

#include "platform/dos_error.h"

namespace kav::frame {

Text failureWords(const IoFailure& failure) {
  if (failure.code == dos::ok) return {};
  // The caller names the file, and what was kept goes without saying.
  if (failure.code == dos::sharingViolation) return Text(dosErrorWords(failure.code));
  if (failure.driveUnmapped) return utf8ToCp437(failureReason(failure));
  Text path;
  for (char c : failure.path) {
    if (c != '\0') path += c;  // a refused name carries a NUL marker
  }
  Text where = failure.what;
  if (!path.empty()) where += (where.empty() ? "" : " ") + path;
  if (!failure.detail.empty()) where += (where.empty() ? "" : "; ") + utf8ToCp437(failure.detail);
  Text words(failureReason(failure.code));
  if (!where.empty()) words += " (" + where + ")";
  return words;
}

}  // namespace kav::frame
