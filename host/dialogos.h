#pragma once
// Every box and file dialog the program shows. They speak Spanish (Qt's own
// translations are loaded at start) and show the page's text as plain text: a
// record may hold anything, and a message box must never turn it into a link or
// an image.

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace vora::host {

// Loads Qt's Spanish texts for the standard buttons and dialogs ("Aceptar",
// "Cancelar", "Nombre de archivo"…), in the words used here: Qt's files speak the
// Spanish of Spain ("fichero"), this program says "archivo". False when the system
// has none.
bool hablarEspanol(QApplication& app);

void avisar(QWidget* padre, const QString& texto);
void avisarError(QWidget* padre, const QString& texto);
// "Aceptar" answers true, "Cancelar" or Escape false.
bool preguntar(QWidget* padre, const QString& pregunta);

// What a file to save or to open holds: names the dialog's title and filter.
enum class TipoArchivo { Respaldo, Hoja, Imagen, Otro };

// The path the user chose, empty when cancelled.
QString elegirDondeGuardar(QWidget* padre, const QString& nombrePropuesto, TipoArchivo tipo);
QStringList elegirParaAbrir(QWidget* padre, bool varios, TipoArchivo tipo);
QString elegirCarpeta(QWidget* padre, const QString& titulo, const QString& inicio);

// The type a file name suggests (".json" a backup, ".csv" a sheet).
TipoArchivo tipoPorNombre(const QString& nombre);
// The type a page's file field asks for by its accepted types (".json", "image/*"…).
TipoArchivo tipoPorAceptados(const QStringList& tipos);

// The system's reason for a failed file call, in Spanish for the common ones.
QString razonDelSistema(int errnum);

}  // namespace vora::host
