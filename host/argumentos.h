#pragma once
// What each bridge command takes: its members, their kinds and their bounds. A
// request whose arguments do not fit is answered "argumentos invalidos" before the
// command runs; members a command does not name are left alone.

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <vector>

namespace vora::host {

enum class Tipo { texto, numero, booleano, lista, objeto };

struct Arg {
  const char* nombre;
  Tipo tipo;
  bool requerido = true;
  // Further bounds on a value of the right kind (a text's form, a number's range).
  std::function<bool(const QJsonValue&)> valido = {};
};
using Forma = std::vector<Arg>;

bool cumple(const QJsonObject& args, const Forma& forma);

// A text that matches a whole pattern (and is at most `maximo` characters). Counts in
// the pattern stay below 65536, the most a pattern's repeat can say.
std::function<bool(const QJsonValue&)> conForma(const char* patron, qsizetype maximo = 1000);
// A number in [desde, hasta].
std::function<bool(const QJsonValue&)> entre(double desde, double hasta);

}  // namespace vora::host
