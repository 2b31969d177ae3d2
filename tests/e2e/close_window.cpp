// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Does what a window manager does when the user clicks a window's close button: it sends the
// window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Only a window that lists
// WM_DELETE_WINDOW in its WM_PROTOCOLS property is asked this way (a window manager would kill
// any other client), so that is checked first.
//
// usage: close_window WINDOW-ID     (decimal or 0x-hex, as xdotool prints it; DISPLAY is used)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!r) return XCB_ATOM_NONE;
  const xcb_atom_t atom = r->atom;
  std::free(r);
  return atom;
}

bool ListsProtocol(xcb_connection_t* c, xcb_window_t w, xcb_atom_t protocols, xcb_atom_t wanted) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!r) return false;
  bool found = false;
  if (r->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / 4;
    for (int i = 0; i < n; ++i) found = found || atoms[i] == wanted;
  }
  std::free(r);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[1], &end, 0);
  if (!end || *end || id == 0) {
    std::fprintf(stderr, "close_window: bad window id '%s'\n", argv[1]);
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(id);

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "close_window: cannot connect to the X server\n");
    return 2;
  }
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(c, "WM_DELETE_WINDOW");
  if (!ListsProtocol(c, window, protocols, deleteWindow)) {
    std::fprintf(stderr, "close_window: window 0x%lx does not accept WM_DELETE_WINDOW\n", id);
    xcb_disconnect(c);
    return 1;
  }

  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = protocols;
  ev.data.data32[0] = deleteWindow;
  ev.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* err = xcb_request_check(
      c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
  if (err) {
    std::fprintf(stderr, "close_window: X error %d sending to 0x%lx\n", err->error_code, id);
    std::free(err);
    xcb_disconnect(c);
    return 1;
  }
  xcb_disconnect(c);
  return 0;
}
