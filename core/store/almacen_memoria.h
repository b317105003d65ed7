#pragma once
// The page's store when the desktop host keeps the data: every value lives here,
// in memory, and reads and writes are answered at once. What changed travels to
// the host later, a batch at a time: each changed key once with its newest text
// (a large value as the one stretch that changed), in the order the keys first
// changed. The host answers key by key; a key it could not keep goes back to the
// text it still holds.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ports.h"

namespace vora {

class AlmacenEnMemoria : public StorageBackend {
 public:
  // `aviso` runs when the first change after a batch appears (the page then
  // schedules the next batch).
  explicit AlmacenEnMemoria(std::function<void()> aviso = {}) : aviso_(std::move(aviso)) {}

  // A value as the host holds it, before the program starts.
  void cargar(const std::string& key, std::string_view text);
  // All of them from the host's dump (see host/almacen.h); false when it is cut short.
  bool cargarVolcado(std::string_view bytes);
  // The same without copying the values: they stay where they are, kept by `dueno`.
  bool cargarVolcado(std::string_view bytes, std::shared_ptr<const void> dueno);

  std::optional<std::string> read(const std::string& key) override;
  Escritura write(const std::string& key, const std::string& text) override;
  // Long texts are kept in pieces shared with whoever wrote them: a change costs
  // the pieces it touched, and finding what changed for the host compares pointers.
  Escritura writeTrozos(const std::string& key, const Trozos& text) override;
  std::optional<Trozos> readTrozos(const std::string& key) override;
  void remove(const std::string& key) override;
  std::vector<std::string> keys() override;
  // What the host confirmed, not what was sent.
  bool guardado(const std::string& key, const std::string& text) override;

  // Whether a batch is in flight, and whether changes wait for the next one.
  bool enviando() const { return !enCamino_.empty(); }
  bool haySinEnviar() const { return !sucios_.empty(); }

  // The next batch as JSON: [{"key","op":"set","text"} | {"key","op":"cambiar",
  // "desde","hasta","largo","text"} | {"key","op":"del"}, …]. "cambiar" replaces
  // bytes [desde, hasta) of the host's text of length `largo`. Empty list when
  // nothing changed; while a batch is in flight the next one waits ("[]").
  std::string lote();
  // The host's answer, one entry per operation of the batch: true when kept. A key
  // that was not kept goes back to the host's text, unless it changed again
  // meanwhile; the texts not kept are returned (key, text) for the full-store path.
  std::vector<std::pair<std::string, std::string>> confirmar(const std::vector<bool>& guardadas);
  // Everything the host does not hold yet, whole (closing: nothing else will follow).
  std::string loteFinal();
  // A batch of "set" operations the host applied on its own (an import, all at
  // once): its texts become what this side and the host hold.
  void adoptar(std::string_view loteJson);

 private:
  using Texto = std::shared_ptr<const Trozos>;
  struct Entrada {
    Texto actual;  // null: absent
    Texto enHost;  // what the host holds; null: absent there
  };
  struct Enviada {
    std::string key;
    Texto texto;
  };
  void marcar(const std::string& key);

  std::map<std::string, Entrada, std::less<>> datos_;
  std::vector<std::string> sucios_;  // in the order they first changed
  std::vector<Enviada> enCamino_;
  std::function<void()> aviso_;
};

}  // namespace vora
