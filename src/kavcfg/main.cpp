// kavcfg: sets the entries of kav's settings file KAV.CFG that depend on the
// installation -- where the archivers and the virus scanner are, and how
// windows open -- by asking a fixed series of questions on the console.
// Every other byte of the file is kept as it was.
#include <string>

#include "kavcfg/dialogue.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/standard_descriptors.h"
#include "settings/settings.h"

namespace {

using kav::IoFailure;
using kav::kavcfg::Answered;
using kav::platform::Console;
using kav::settings::Settings;
using kav::settings::SettingsFileState;

constexpr const char* kTitle = "KAVCFG 1.03 - settings for KAV";

constexpr kav::platform::ProgramIdentity kKavcfg = {
    "kavcfg", "1.03",
    "Sets the entries of kav's settings file KAV.CFG that depend on the\n"
    "installation: the paths of the archivers (PKZIP, PKUNZIP, LHA, ARJ) and of\n"
    "the virus scanner (SCAN), and the exploding and squeaky window effects.\n"
    "\n"
    "Start it without arguments in the board's main directory, where KAV.CFG\n"
    "lies (it is created with the defaults when missing), and answer the\n"
    "questions.  Every other setting is kept.  See kavcfg(1)."};

constexpr int kStopped = 1;  // exit status when nothing was saved on purpose

// "disk write error (DOS error 101)", with what the operator can do about
// it when the file layer knows.
std::string describe(const IoFailure& failure) {
  std::string text(kav::platform::failureReason(failure.code));
  if (!failure.detail.empty()) text += "; " + failure.detail;
  return text + " (DOS error " + std::to_string(failure.code) + ")";
}

// The exit status for a failed file operation: its DOS error number.
int failureStatus(const IoFailure& failure) { return failure.code != 0 ? failure.code : kStopped; }

// Why a piped answer cannot be stored: "U+20AC, which code page 437 has
// not" for a character; "the bytes C3 28, which are no UTF-8 text" for bytes
// that form none.
std::string unconvertibleReason(const std::string& utf8) {
  static const char* digits = "0123456789ABCDEF";
  auto hex = [](unsigned value, int width) {
    std::string out;
    for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
    return out;
  };
  const auto lead = utf8.empty() ? 0u : static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  bool whole = length != 0 && utf8.size() == length;
  unsigned code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
  for (std::size_t i = 1; whole && i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  if (whole) return "U+" + hex(code, code > 0xFFFF ? 6 : 4) + ", which code page 437 has not";
  std::string bytes = "the bytes";
  for (unsigned char b : utf8) bytes += " " + hex(b, 2);
  return bytes + ", which are no UTF-8 text";
}

int stopWithoutSaving(Console& console, Answered how) {
  switch (how) {
    case Answered::interrupted:
      console.writeLine("Interrupted: nothing was saved.");
      break;
    case Answered::unconvertible:
      console.writeLine("The answer holds " + unconvertibleReason(console.unconvertibleText()) +
                        ": nothing was saved.");
      break;
    default:
      console.writeLine("The input ended before every question was answered: nothing was saved.");
      break;
  }
  return kStopped;
}

// Deals with a KAV.CFG that is missing or incomplete before any question is
// asked.  Returns true to go on with the questions, else sets `status`.
bool prepareSettings(Console& console, const kav::settings::SettingsFileRead& found, Settings& settings, int& status) {
  switch (found.state) {
    case SettingsFileState::complete:
      return true;

    case SettingsFileState::unreadable:
      console.writeLine("Cannot read KAV.CFG: " + describe(found.failure) + ".");
      status = failureStatus(found.failure);
      return false;

    case SettingsFileState::missing: {
      IoFailure failure;
      if (!kav::settings::writeSettingsFile(settings, failure)) {
        console.writeLine("Cannot create KAV.CFG: " + describe(failure) + ".");
        status = failureStatus(failure);
        return false;
      }
      console.writeLine("KAV.CFG was not found; it has been created with the default settings.");
      console.writeLine();
      return true;
    }

    case SettingsFileState::tooShort: {
      // Writing it back as it stands would leave kav a record it cannot
      // read; completing it is the operator's decision.
      console.writeLine("KAV.CFG is incomplete: it holds " + std::to_string(found.bytesFound) + " of the " +
                        std::to_string(kav::settings::settings_layout::recordSize) + " bytes of a settings file.");
      Answered answer = kav::kavcfg::askYesNo(console, "Keep them and take the rest from the defaults (Y/N) : ");
      if (answer != Answered::yes) {
        console.writeLine(answer == Answered::interrupted ? "Interrupted: KAV.CFG was left as it is."
                                                          : "KAV.CFG was left as it is.");
        status = kStopped;
        return false;
      }
      console.writeLine();
      return true;
    }
  }
  return true;
}

int runKavcfg(Console& console) {
  Settings settings;
  kav::settings::SettingsFileRead found = kav::settings::loadSettingsFile(settings);

  console.writeLine(kTitle);
  console.writeLine();

  int status = 0;
  if (!prepareSettings(console, found, settings, status)) return status;

  Answered answered = kav::kavcfg::askSettings(console, settings);
  if (answered != Answered::yes) return stopWithoutSaving(console, answered);

  console.writeLine();
  console.write("Saving...");
  IoFailure failure;
  if (!kav::settings::writeSettingsFile(settings, failure)) {
    console.writeLine();
    console.writeLine("Cannot save KAV.CFG: " + describe(failure) + ". The file was left as it was.");
    return failureStatus(failure);
  }
  console.writeLine("Done.");
  console.writeLine();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: KAV.CFG may not be opened as standard output.
  if (!kav::platform::holdStandardDescriptors()) return kStopped;
  if (auto status = kav::platform::answerCommandLine(argc, argv, kKavcfg)) return *status;
  Console console;
  return runKavcfg(console);
}
