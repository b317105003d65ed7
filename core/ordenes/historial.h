#pragma once
// An order's history: what happened to it and when, kept in the order itself and
// only ever appended to. Most events are found by comparing the order before and
// after a change (state, lines, payments, promise, customer); the rest are said by
// who did them (a message sent, a paper printed, a customer merged). The texts the
// "Historial" tab shows are made here from the stored members.

#include <string>
#include <string_view>
#include <vector>

#include "domain/registros.h"

namespace vora::ordenes {

// What changed from `antes` to `despues`, as events stamped `ahora`, in the order
// they are told: state, promise, customer, labour, parts, payments.
std::vector<Evento> cambios(const Orden& antes, const Orden& despues, double ahora);

// Appends the events. A history that could not be read as a list is not dropped:
// its text becomes the first event of the new list.
void anotar(Orden& o, std::vector<Evento> eventos);

// An event of this kind, now; the members its kind needs are filled by the caller.
Evento evento(std::string_view tipo, double ahora);
// The events of a kind said by who did it.
Evento creada(double ahora);
Evento whatsappEnviado(const Orden& o, double ahora);
// que: "recibo" (the intake receipt), "entrega" or "etiqueta"; empty for any other.
std::string papelDe(std::string_view que);
Evento impreso(std::string_view papel, double ahora);
// The customer's data as they were and as they are now, on one order; nothing when equal.
std::vector<Evento> clienteCambiado(const Cliente& antes, const Cliente& despues, double ahora, bool fusion);

// "16/12 14:05 · Pasó de Diagnóstico a Esperando repuesto": the time (with the year
// when it is not the year of `ahora`) and the text.
std::string fechaEvento(double ts, double ahora);
std::string textoEvento(const Evento& e);

// The history as the tab draws it, newest first and at most `cuantos` of them (0:
// one page): {"eventos": [{"fecha", "texto"}], "mas": how many older ones were left
// out, "vacio": the line for none, "verMas": {"texto", "cuantos"} for the next page}.
// A damaged entry shows what could be read of it; a history that is not a list
// shows as one entry with its text.
inline constexpr size_t kPaginaHistorial = 200;
std::string vistaHistorial(const Orden& o, double ahora, size_t cuantos);

// Removing a line or a payment of an order that was delivered, or that is paid, is
// asked first. The question names what and the amount; empty when nothing is asked.
std::string preguntaQuitarMO(const Orden& o, double lineaId);
std::string preguntaQuitarRep(const Orden& o, double lineaId);
std::string preguntaQuitarAbono(const Orden& o, double ts);
// One unit less of a part line on a delivered or paid order.
std::string preguntaBajarCantidad(const Orden& o, double lineaId);
// A delivered order moved back to an earlier state; empty when it asks nothing.
std::string preguntaVolverEstado(const Orden& o, std::string_view estado);

}  // namespace vora::ordenes
