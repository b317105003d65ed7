#pragma once
// The real program run as a person would start it, for the tests that drive it from
// outside: each phase is its own process over the same data folder (so "the next
// run" is a real restart), started as this test program with "--fase NAME".

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>

namespace vora::host::prueba {

// Waits until the child's output holds `linea` (what it says once it is at work):
// a kill timed from the start alone may come before a busy machine let it begin.
bool esperarLinea(QProcess& p, const QByteArray& linea, QByteArray& salida, int ms = 60000);
// The text of change i: its number, its length and a filler, so that a reader can
// tell a whole text from a torn one.
QByteArray textoDePrueba(int i, int largo);
// Starts the phase that types in an order's notes every 40 ms; its output up to the
// moment it types ("listo"), empty when it never got there.
QByteArray empezarNotas(QProcess& p, const QProcessEnvironment& e);
// Goes on reading the phase's output for `ms`.
void leerDurante(QProcess& p, QByteArray& salida, int ms);
// The number of the last change the page made at or before `limite` (ms since 1970).
int ultimaHasta(const QByteArray& salida, qint64 limite);

// The test program's main: a phase when asked for one ("--fase NAME"), else the tests
// (`pruebas`), with everything they write in a folder of their own.
int principal(int argc, char* argv[], const std::function<int(int, char**)>& pruebas);

}  // namespace vora::host::prueba
