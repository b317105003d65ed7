#include "senales.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QWidget>
#include <mutex>

#include "sistema.h"

namespace vora::host {

namespace {

// The system's notice comes on a thread of the seam's; the window is closed on its
// own. The receiver lives as long as the window: once it is gone, a late notice
// finds no one to post to.
std::mutex mutexReceptor;
QObject* receptor = nullptr;

class Receptor : public QObject {
 public:
  explicit Receptor(QWidget* ventana) : QObject(ventana) {
    std::lock_guard<std::mutex> l(mutexReceptor);
    receptor = this;
  }
  ~Receptor() override {
    std::lock_guard<std::mutex> l(mutexReceptor);
    receptor = nullptr;
  }
};

}  // namespace

void cerrarAlTerminar(QWidget* ventana) {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, ventana,
                   [ventana](QSessionManager&) { ventana->close(); });
  {
    std::lock_guard<std::mutex> l(mutexReceptor);
    if (receptor) return;
  }
  new Receptor(ventana);
  sistema::alPedirFin([] {
    std::lock_guard<std::mutex> l(mutexReceptor);
    if (QObject* r = receptor)
      QMetaObject::invokeMethod(
          r, [r] { static_cast<QWidget*>(r->parent())->close(); }, Qt::QueuedConnection);
  });
}

}  // namespace vora::host
