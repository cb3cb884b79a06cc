#pragma once
// Orderly close on SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C in a terminal, kill).

class QWidget;

// Installs handlers that make window->close() run on the GUI thread when one of the signals
// arrives, so the window's close query (settings file) and destruction (engine end request) run as
// for a close by the user. Call once, before the event loop starts; the window must outlive it.
void CloseOnTerminationSignals(QWidget* window);
