#pragma once
// What a backup holds and how backups are named, kept and read back: the
// automatic copies in the backup folder and the manual export file. The writing,
// listing and deleting of files is the host's; this only decides.

#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "store/store.h"

namespace vora::copias {

inline constexpr const char* kPrefijo = "vora-taller-";
inline constexpr size_t BACKUP_KEEP = 15;
inline constexpr size_t kListadas = 8;
inline constexpr int kDiasGuardados = 14;
inline constexpr int kMesesGuardados = 12;

using Claves = std::vector<std::pair<std::string, std::string>>;  // key, stored text

// Every "taller_" key with its stored text, in key order; `reemplazo` stands in
// for the stored text of its key (a write the store refused).
Claves snapshotData(Store& store, const std::optional<std::pair<std::string, std::string>>& reemplazo = {});

// Local YYYYMMDD-HHMMSS of a moment.
std::string backupStamp(double ms);
std::string nombreCopia(double ms);
// {"app":"taller","ver":1,"ts":…,"data":{…}} without spaces (store/escritor.h).
std::string textoCopia(const Claves& datos, double ms);

// Whether a file is one of the program's copies: an automatic backup (".json") or a
// copy in the owner's folder (".vora") under the program's prefix. A temporary file
// left by a write that was cut short is none.
bool esCopia(std::string_view nombre);

// Of a folder listing, the copies to delete. Kept: the 15 newest, and besides them
// the newest of each of the last 14 days and of each of the last 12 months, so that
// the copies reach back in time and not only minutes. `nueva`, the copy just
// written, is never deleted and counts among the 15. Copies named after `ahora` (a
// clock that was set back) are counted apart: they never push out a copy of the
// present, and only their own 15 newest stay. Names without a moment are left alone.
std::vector<std::string> aPodar(std::vector<std::string> nombres, double ahora, const std::string& nueva = {});

// "¿Restaurar la copia automática del 15/12/2026 18:16:00? …": the question before
// an automatic backup replaces the shop's data, naming the copy.
std::string preguntaRestaurarCopia(const std::string& nombre);

struct CopiaListada {
  std::string nombre;
  std::string etiqueta;  // DD/MM/YYYY HH:MM:SS read from the name, or the name
};
// The 8 newest backups, newest first: those of the present before any named after `ahora`.
std::vector<CopiaListada> listadas(std::vector<std::string> nombres, double ahora);

// What the host could tell of a copy without opening it for good: its size, the
// orders it holds (an automatic backup), and whether it was made with a passphrase
// other than the folder's present one (a folder copy).
struct DetalleCopia {
  std::optional<double> bytes, ordenes;
  bool otraFrase = false;
};
struct FilaCopia {
  std::string nombre, etiqueta;
  std::string detalle;  // "1.234 órdenes · 2.3 MB", what is known of it
  bool otraFrase = false;
};
struct GrupoCopias {
  std::string titulo;  // "" for the newest; "Hoy", "Ayer", "lunes 14/12", "noviembre"…
  std::vector<FilaCopia> filas;
};
// Every kept copy for the restore list: the 8 newest first (untitled), then the older
// ones by day for the days kept, by month before them; copies named after `ahora`
// (a clock set back) last, under "Con fecha adelantada".
std::vector<GrupoCopias> agrupadas(std::vector<std::string> nombres, double ahora,
                                   const std::map<std::string, DetalleCopia>& detalles);
// "850 KB", "2.3 MB"; "1 orden", "1.234 órdenes".
std::string tamano(double bytes);
std::string ordenesTexto(double n);

// Whether a file may write this key: a "taller_" name without control characters.
bool claveRestaurable(std::string_view key);

// The keys a backup or export file would write: its members with a name that may
// be restored and a value that is text. Nothing when the text is not JSON or has
// no object "data".
std::optional<Claves> planDeRestauracion(std::string_view texto);

// Writes the plan straight into the store, all or nothing: at the first key the
// store refuses, the keys written before it get their old texts back.
bool aplicar(Store& store, const Claves& plan);

// The plan as one batch for the host's store ([{"key","op":"set","text"}, …]).
std::string loteDe(const Claves& plan);

// What the owner is told of a file before it replaces everything: the orders it
// holds and its moment (a backup's "ts", an export's "fecha"), when it says one.
// Nothing when the file is no backup or export.
struct Resumen {
  size_t ordenes = 0;
  std::optional<double> ms;
};
std::optional<Resumen> resumenDeArchivo(std::string_view texto);

// The question before a file replaces everything: how many orders go and how many
// come, and the file's date ("Se reemplazarán 1.234 órdenes por las 1.180 del
// archivo del 12/12/2026."). Nothing when the file is no backup or export.
std::string preguntaRestaurar(const Resumen& archivo, size_t ordenesAhora);
std::optional<std::string> preguntaRestaurar(std::string_view texto, size_t ordenesAhora);

// What a restore or an import says when the file cannot be written in.
inline constexpr const char* kNoSeLeyo = "No se pudo leer la copia";
inline constexpr const char* kNoEsRespaldo = "Ese archivo no parece un respaldo de VORA Dozezu.";

// The manual export: two-space indented, with the UTC moment in ISO form.
std::string textoExportacion(const Claves& datos, double ms);
std::string nombreExportacion(double ms);
std::string fechaIsoUtc(double ms);

}  // namespace vora::copias
