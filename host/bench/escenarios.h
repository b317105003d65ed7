#pragma once
// What a person does in the real window, timed: the PIN and the folder copy, large
// files (a backup, an export), the order list and its search.

class QWebEngineView;

namespace vora::host::banco {

void claveYCarpeta(QWebEngineView* v);
void archivosGrandes(QWebEngineView* v);
void listaYBusqueda(QWebEngineView* v);

}  // namespace vora::host::banco
