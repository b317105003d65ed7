#include "dialogos.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QRegularExpression>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <cerrno>
#include <cstring>

#include "identidad.h"

namespace vora::host {

namespace {

// Words Qt's Spanish file leaves in English in the dialogs this program shows (the
// print dialog's properties, the file dialog's types).
const QHash<QString, QString>& faltantes() {
  static const QHash<QString, QString> t{
      {"Advanced", "Avanzado"},
      {"Pages", "Páginas"},
      {"Page", "Página"},
      {"Folder", "Carpeta"},
      {"Options", "Opciones"},
      {"Copies", "Copias"},
      {"Unknown", "Desconocido"},
      {"Drive", "Unidad"},
      {"Properties", "Propiedades"},
      {"Paper", "Papel"},
      {"Orientation", "Orientación"},
  };
  return t;
}

// Qt's Spanish with this country's word for a file, and the words it lacks.
class Traductor : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* contexto, const char* texto, const char* desambiguar, int n) const override {
    QString t = QTranslator::translate(contexto, texto, desambiguar, n);
    if (t.isEmpty()) t = faltantes().value(QString::fromUtf8(texto));
    static const QRegularExpression kFichero("([Ff])icher(o|os)\\b");
    for (auto m = kFichero.match(t); m.hasMatch(); m = kFichero.match(t))
      t.replace(m.capturedStart(), m.capturedLength(),
                (m.captured(1) == "F" ? QString("Archiv") : QString("archiv")) + m.captured(2));
    return t;
  }
};

// The dialog's "Fecha de modificación" as dates are written here (16/12/2026 10:35),
// and its "Tipo" in Spanish ("Carpeta", "Archivo JSON"), whatever the system's
// language says.
class FechasDeAqui : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& i, int rol) const override {
    if (rol == Qt::DisplayRole && (i.column() == 2 || i.column() == 3))
      if (auto* fs = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex f = mapToSource(i);
        if (i.column() == 3) return fs->lastModified(f).toString("dd/MM/yyyy HH:mm");
        if (fs->isDir(f)) return QString("Carpeta");
        const QString ext = fs->fileInfo(f).suffix().toUpper();
        return ext.isEmpty() ? QString("Archivo") : "Archivo " + ext;
      }
    return QIdentityProxyModel::data(i, rol);
  }
};

// A window that opens larger than the screen's free room (a 1024×600 netbook) is
// made to fit it, its buttons on screen.
class EnPantalla : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QDialog*>(o);
    if (!w || !w->isWindow()) return false;
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) return false;
    const QRect libre = s->availableGeometry();
    QRect g = w->frameGeometry();
    if (libre.contains(g)) return false;
    const QSize marco = g.size() - w->geometry().size();
    const QSize cabe = w->size().boundedTo(libre.size() - marco);
    w->resize(cabe.expandedTo(w->minimumSizeHint().boundedTo(libre.size() - marco)));
    g = w->frameGeometry();
    w->move(std::clamp(g.left(), libre.left(), std::max(libre.left(), libre.right() - g.width() + 1)),
            std::clamp(g.top(), libre.top(), std::max(libre.top(), libre.bottom() - g.height() + 1)));
    return false;
  }
};

}  // namespace

bool hablarEspanol(QApplication& app) {
  auto* qt = new Traductor(&app);
  if (!qt->load(QLocale(QLocale::Spanish, QLocale::Venezuela), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QApplication::installTranslator(qt);
  app.installEventFilter(new EnPantalla(&app));
  return true;
}

namespace {

// Every file dialog is Qt's own, in this program's Spanish and dates. (The system's
// dialog would speak the system's language.) Windows' own dialog already follows
// the system there.
void prepararDialogo(QFileDialog& d) {
#ifndef Q_OS_WIN
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setProxyModel(new FechasDeAqui(&d));
  d.resize(820, 520);  // room for the name, size and date columns
  // The name takes what is left; size, type and date are never cut.
  if (auto* lista = d.findChild<QTreeView*>("treeView")) {
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) lista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
#endif
}

int caja(QWidget* padre, QMessageBox::Icon icono, const QString& texto, bool conCancelar) {
  QMessageBox box(icono, kProducto, texto, QMessageBox::NoButton, padre);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Named here rather than left to the translation: these two words are the
  // program's own, whatever Qt's files say.
  QPushButton* aceptar = box.addButton("Aceptar", QMessageBox::AcceptRole);
  // A question (to remove a payment, to restore a copy over the shop's data) answers
  // Enter with the safe word: going on takes a click of "Aceptar".
  QPushButton* cancelar = conCancelar ? box.addButton("Cancelar", QMessageBox::RejectRole) : nullptr;
  if (cancelar) box.setEscapeButton(cancelar);
  box.setDefaultButton(cancelar ? cancelar : aceptar);
  box.exec();
  return box.buttonRole(box.clickedButton());
}

QString filtro(TipoArchivo tipo) {
  switch (tipo) {
    case TipoArchivo::Respaldo:
      return "Respaldo de VORA (*.json)";
    case TipoArchivo::Hoja:
      return "Hoja de cálculo CSV (*.csv)";
    case TipoArchivo::Imagen:
      return "Imágenes (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.JPG *.JPEG *.PNG *.WEBP)";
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

TipoArchivo tipoPorAceptados(const QStringList& tipos) {
  if (tipos.contains(".json") || tipos.contains("application/json")) return TipoArchivo::Respaldo;
  for (const auto& t : tipos)
    if (t.startsWith("image/")) return TipoArchivo::Imagen;
  return TipoArchivo::Otro;
}

TipoArchivo tipoPorNombre(const QString& nombre) {
  if (nombre.endsWith(".json", Qt::CaseInsensitive)) return TipoArchivo::Respaldo;
  if (nombre.endsWith(".csv", Qt::CaseInsensitive)) return TipoArchivo::Hoja;
  return TipoArchivo::Otro;
}

QString elegirDondeGuardar(QWidget* padre, const QString& nombrePropuesto, TipoArchivo tipo) {
  const QString titulo = tipo == TipoArchivo::Respaldo ? "Guardar respaldo" : "Guardar archivo";
  QFileDialog dialogo(padre, titulo, QDir::homePath(), filtro(tipo));
  prepararDialogo(dialogo);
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
  const QString titulo = tipo == TipoArchivo::Respaldo ? "Abrir respaldo"
                         : tipo == TipoArchivo::Imagen ? "Elegir foto"
                                                       : "Abrir archivo";
  QFileDialog dialogo(padre, titulo, QDir::homePath(), filtro(tipo));
  prepararDialogo(dialogo);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setFileMode(varios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (dialogo.exec() != QDialog::Accepted) return {};
  return dialogo.selectedFiles();
}

QString elegirCarpeta(QWidget* padre, const QString& titulo, const QString& inicio) {
  QFileDialog dialogo(padre, titulo, inicio);
  prepararDialogo(dialogo);
  dialogo.setFileMode(QFileDialog::Directory);
  dialogo.setOption(QFileDialog::ShowDirsOnly);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().first();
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
