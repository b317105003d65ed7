#include "dialogos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <cerrno>
#include <cstring>

#include "identidad.h"

namespace vora::host {

bool hablarEspanol(QApplication& app) {
  auto* qt = new QTranslator(&app);
  if (!qt->load(QLocale(QLocale::Spanish, QLocale::Venezuela), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QApplication::installTranslator(qt);
  return true;
}

namespace {

int caja(QWidget* padre, QMessageBox::Icon icono, const QString& texto, bool conCancelar) {
  QMessageBox box(icono, kProducto, texto, QMessageBox::NoButton, padre);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Named here rather than left to the translation: these two words are the
  // program's own, whatever Qt's files say.
  box.addButton("Aceptar", QMessageBox::AcceptRole);
  if (conCancelar) box.setEscapeButton(box.addButton("Cancelar", QMessageBox::RejectRole));
  box.setDefaultButton(qobject_cast<QPushButton*>(box.buttons().first()));
  box.exec();
  return box.buttonRole(box.clickedButton());
}

QString filtro(TipoArchivo tipo) {
  switch (tipo) {
    case TipoArchivo::Respaldo:
      return "Respaldo de VORA (*.json)";
    case TipoArchivo::Hoja:
      return "Hoja de cálculo CSV (*.csv)";
    case TipoArchivo::Otro:
      break;
  }
  return "Todos los archivos (*)";
}

}  // namespace

void avisar(QWidget* padre, const QString& texto) { caja(padre, QMessageBox::Information, texto, false); }

void avisarError(QWidget* padre, const QString& texto) { caja(padre, QMessageBox::Critical, texto, false); }

bool preguntar(QWidget* padre, const QString& pregunta) {
  return caja(padre, QMessageBox::Question, pregunta, true) == QMessageBox::AcceptRole;
}

TipoArchivo tipoPorNombre(const QString& nombre) {
  if (nombre.endsWith(".json", Qt::CaseInsensitive)) return TipoArchivo::Respaldo;
  if (nombre.endsWith(".csv", Qt::CaseInsensitive)) return TipoArchivo::Hoja;
  return TipoArchivo::Otro;
}

QString elegirDondeGuardar(QWidget* padre, const QString& nombrePropuesto, TipoArchivo tipo) {
  const QString titulo = tipo == TipoArchivo::Respaldo ? "Guardar respaldo" : "Guardar archivo";
  QFileDialog dialogo(padre, titulo, QDir::homePath(), filtro(tipo));
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setFileMode(QFileDialog::AnyFile);
  if (tipo == TipoArchivo::Respaldo) dialogo.setDefaultSuffix("json");
  if (tipo == TipoArchivo::Hoja) dialogo.setDefaultSuffix("csv");
  // Only a name: the page proposes what to call the file, never where it goes.
  dialogo.selectFile(QFileInfo(nombrePropuesto).fileName());
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().first();
}

QStringList elegirParaAbrir(QWidget* padre, bool varios, TipoArchivo tipo) {
  const QString titulo = tipo == TipoArchivo::Respaldo ? "Abrir respaldo" : "Abrir archivo";
  if (varios) return QFileDialog::getOpenFileNames(padre, titulo, QDir::homePath(), filtro(tipo));
  const QString uno = QFileDialog::getOpenFileName(padre, titulo, QDir::homePath(), filtro(tipo));
  return uno.isEmpty() ? QStringList() : QStringList{uno};
}

QString razonDelSistema(int errnum) {
  switch (errnum) {
    case EACCES:
    case EPERM:
      return "Permiso denegado";
    case ENOENT:
      return "No existe el archivo o la carpeta";
    case ENOTDIR:
      return "Una parte de la ruta no es una carpeta";
    case EISDIR:
      return "Es una carpeta";
    case ENOSPC:
      return "No queda espacio en el disco";
    case EROFS:
      return "El disco es de solo lectura";
    case EEXIST:
      return "Ya existe";
    default:
      return QString::fromLocal8Bit(std::strerror(errnum));
  }
}

}  // namespace vora::host
