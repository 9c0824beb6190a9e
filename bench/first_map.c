/* bench/first_map.c - The time from a program's start to its first window.
 *
 * Usage: first_map COMMAND [ARGUMENT...]   (on the X server of DISPLAY)
 * Watches the root window for a child being mapped, starts COMMAND, and
 * prints the milliseconds from just before its exec to the first MapNotify;
 * then ends COMMAND (SIGTERM) and waits for it. Exits 1 when COMMAND ended
 * before mapping a window. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char* argv[]) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_map COMMAND [ARGUMENT...]\n");
    return 2;
  }
  /* A server just started may not take connections yet: a few tries. */
  Display* display = NULL;
  for (int attempt = 0; attempt < 50 && display == NULL; ++attempt) {
    display = XOpenDisplay(NULL);
    if (display == NULL) usleep(100 * 1000);
  }
  if (display == NULL) {
    fprintf(stderr, "first_map: no display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 1;
  struct pollfd watch = {ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) {
        printf("%.2f\n", Now() - start);
        status = 0;
        goto done;
      }
    }
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "first_map: %s ended before mapping a window\n", argv[1]);
      XCloseDisplay(display);
      return 1;
    }
    poll(&watch, 1, 100);
  }
done:
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  return status;
}
