// Watches the X display for the first window of process PID to show a drawn
// page. Prints "shown T" when a window of the process is first seen mapped,
// then "drawn T GAP": T, the CLOCK_MONOTONIC time in seconds at which the
// capture that showed it was asked for, and GAP, the seconds since the
// capture before it, which bounds how late T can be.
//
//   window_drawn PID SECONDS
//
// "Drawn" is the first capture of a mapped window of that process that holds
// at least kColours distinct pixel values; a blank window, or one filled with
// only its background, holds one. Captures are taken 10 ms apart.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { kColours = 8 };

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// A window may go away between the listing and the capture.
static int ignore_error(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static long window_pid(Display* display, Window window, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success && data != NULL) {
    if (count == 1 && format == 32) pid = *(long*)data;
    XFree(data);
  }
  return pid;
}

// How many distinct pixel values the window shows, counted up to kColours.
static int colours(Display* display, Window window, XWindowAttributes* attributes) {
  XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes->width,
                            (unsigned)attributes->height, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  unsigned long seen[kColours];
  int found = 0;
  for (int y = 0; y < image->height && found < kColours; ++y) {
    for (int x = 0; x < image->width && found < kColours; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      int known = 0;
      for (int i = 0; i < found && !known; ++i) known = seen[i] == pixel;
      if (!known) seen[found++] = pixel;
    }
  }
  XDestroyImage(image);
  return found;
}

// 2 when a window of the process shows a drawn page, 1 when one is mapped, else 0.
static int drawn(Display* display, long pid, Atom pid_atom) {
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  int state = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && state < 2; ++i) {
    XWindowAttributes attributes;
    if (window_pid(display, children[i], pid_atom) != pid) continue;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.width < 100) continue;
    state = colours(display, children[i], &attributes) >= kColours ? 2 : 1;
  }
  if (children != NULL) XFree(children);
  return state;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: window_drawn PID SECONDS\n");
    return 2;
  }
  long pid = strtol(argv[1], NULL, 10);
  double end = now() + strtod(argv[2], NULL);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "window_drawn: no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_error);
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  double before = now();
  int shown = 0;
  while (before < end) {
    double asked = now();
    int state = drawn(display, pid, pid_atom);
    if (state >= 1 && !shown) {
      shown = 1;
      printf("shown %.3f\n", asked);
      fflush(stdout);
    }
    if (state == 2) {
      printf("drawn %.3f %.3f\n", asked, asked - before);
      return 0;
    }
    before = asked;
    usleep(10000);
  }
  fprintf(stderr, "window_drawn: no drawn window of %ld within %s s\n", pid, argv[2]);
  return 1;
}
