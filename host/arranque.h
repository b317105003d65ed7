#pragma once
// What the program does before its window exists.

#include <QIcon>
#include <QString>

namespace vora::host {

// Writes "error al iniciar VORA Dozezu: <descripcion>" to the error output.
void informarFallo(const QString& descripcion);
// The same, and in a message box too: someone who started the program from its
// icon has no error output to read.
void mostrarFallo(const QString& descripcion);

// A fatal message of Qt while starting (no display, no engine) ends the program
// with the message above and a failure status.
void instalarManejoDeFallos();

// The application icon, drawn: the brand's gradient square.
QIcon icono();

}  // namespace vora::host
