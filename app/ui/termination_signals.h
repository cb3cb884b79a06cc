#pragma once
// Orderly close on SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C in a terminal, kill).

class QWidget;

// Catches the signals from now on; a signal that arrives is kept until a window takes it. Call
// once, early at start-up.
void CatchTerminationSignals();

// Makes window->close() run on the GUI thread for every caught signal, including one caught before
// this call, so the window's close query (settings file) and destruction (engine end request) run as
// for a close by the user. The window must outlive the event loop.
void CloseOnTerminationSignals(QWidget* window);
