#pragma once
// The system asking the program to end (a logout, a shutdown, `kill`, Ctrl+C in a
// terminal): the same path as closing the window, so the last changes and the last
// backup are written first.

class QWidget;

namespace vora::host {

// What the system seam reports (SIGTERM, SIGINT and SIGHUP; on Windows the console's
// close, Ctrl+C, logging off and shutting down), and the desktop session's end,
// close `ventana`.
void cerrarAlTerminar(QWidget* ventana);

}  // namespace vora::host
