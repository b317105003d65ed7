#pragma once
// What the host's benchmarks measure with: a script run in the page until it answers,
// the memory of every process of the program, a median, and the clock since start.

#include <QElapsedTimer>
#include <QString>
#include <vector>

class QWebEngineView;

namespace vora::host::banco {

// Started first thing in main: the moments of a run are counted from it.
extern QElapsedTimer desdeElInicio;

// Runs `script` until it gives a non-empty text (or `esperaMs` pass).
QString js(QWebEngineView* v, const QString& script, int esperaMs = 60000);

struct Memoria {
  double total = 0, anfitrion = 0, pagina = 0, otros = 0;
};
// Resident memory of this process and of the engine's, in MB.
Memoria memoriaPorProceso();
void imprimirMemoria();
double mediana(std::vector<double> v);

}  // namespace vora::host::banco
