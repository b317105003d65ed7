#pragma once
// What a backup holds and how backups are named, kept and read back: the
// automatic copies in the backup folder and the manual export file. The writing,
// listing and deleting of files is the host's; this only decides.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/store.h"

namespace vora::copias {

inline constexpr const char* BACKUP_APP = "taller";
inline constexpr const char* kPrefijo = "vora-taller-";
inline constexpr size_t BACKUP_KEEP = 15;
inline constexpr size_t kListadas = 8;

using Claves = std::vector<std::pair<std::string, std::string>>;  // key, stored text

// Every "taller_" key with its stored text, in key order; `reemplazo` stands in
// for the stored text of its key (a write the store refused).
Claves snapshotData(Store& store, const std::optional<std::pair<std::string, std::string>>& reemplazo = {});

// Local YYYYMMDD-HHMMSS of a moment.
std::string backupStamp(double ms);
std::string nombreCopia(double ms);
// {"app":"taller","ver":1,"ts":…,"data":{…}} without spaces.
std::string textoCopia(const Claves& datos, double ms);
// The same, written after what `o` already holds.
void textoCopia(const Claves& datos, double ms, std::string& o);

// Of a folder listing, the backups to delete so that the 15 newest remain. `nueva`,
// the copy just written, is never among them: the others are pruned to 14, so that
// copies named in the future (a clock that was set back) cannot push it out.
std::vector<std::string> aPodar(std::vector<std::string> nombres, const std::string& nueva = {});

struct CopiaListada {
  std::string nombre;
  std::string etiqueta;  // DD/MM/YYYY HH:MM read from the name, or the name
};
// The 8 newest backups, newest first.
std::vector<CopiaListada> listadas(std::vector<std::string> nombres);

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

// The manual export: two-space indented, with the UTC moment in ISO form.
std::string textoExportacion(const Claves& datos, double ms);
std::string nombreExportacion(double ms);
std::string fechaIsoUtc(double ms);

}  // namespace vora::copias
