#pragma once
// What the tests of the real program include: Qt's test and process tools, the
// host's parts they look into, and the helpers to start the program and its phases.

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <csignal>
#include <sys/types.h>
#include <signal.h>
#include <unistd.h>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <optional>

#include "ajustes.h"
#include "almacen.h"
#include "carpeta.h"
#include "copias.h"
#include "esquema.h"
#include "identidad.h"
#include "puente.h"
#include "ventana.h"
#include "cifrado.h"
#include "fases.h"
#include "ventana_de_prueba.h"

#include <openssl/evp.h>

using namespace vora::host;
using namespace vora::host::prueba;
