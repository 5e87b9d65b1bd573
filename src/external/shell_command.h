// Shell To Dos (Alt-S at both levels): the command interpreter on the whole
// terminal (launcher.h), and, when it cannot be started, the reason in an
// error message once the screen is back.
#pragma once

namespace kav::external {

void shellCommand();

}  // namespace kav::external
