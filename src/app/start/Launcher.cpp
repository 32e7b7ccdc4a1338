// build/blockmerge, the program people start: it holds SIGINT and SIGTERM
// back and becomes the game, blockmerge-game beside it. The game loads some
// hundred libraries before any of its code runs (about 20 ms, longer on a busy
// machine), and a signal in that time would kill it outright. Linked
// statically this starts in well under a millisecond; the held signals wait
// across the exec until the game catches them (StopSignal::Install) and then
// end its run as any other stop does.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int, char** argv) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigset_t was;
  sigprocmask(SIG_BLOCK, &stop, &was);

  static const char kGame[] = "blockmerge-game";
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - sizeof kGame);
  char* slash = n > 0 ? static_cast<char*>(memrchr(path, '/', static_cast<size_t>(n))) : nullptr;
  if (slash) {
    memcpy(slash + 1, kGame, sizeof kGame);
    execv(path, argv);
  }
  const int why = slash ? errno : ENOENT;
  sigprocmask(SIG_SETMASK, &was, nullptr);
  fprintf(stderr, "blockmerge: cannot start the game %s: %s\n", slash ? path : kGame, strerror(why));
  return 1;
}
