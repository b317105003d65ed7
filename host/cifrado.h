#pragma once
// The encrypted folder copy written by the host itself (when the program closes):
// the same envelope the page makes with the browser's crypto, so either side opens
// what the other wrote. gzip, then AES-256-GCM (the tag after the ciphertext, as
// WebCrypto gives it) with the key derived from the owner's passphrase.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string>

namespace vora::host {

// gzip (RFC 1952) of the bytes; nothing when zlib fails.
std::optional<QByteArray> gzip(QByteArrayView datos);
// The bytes inside a gzip stream; nothing when it is damaged, or when it inflates
// past `maximo` bytes (a negative `maximo`: no bound).
std::optional<QByteArray> gunzip(QByteArrayView datos, qint64 maximo = -1);

// AES-256-GCM of `plano` with a 12-byte `iv`: ciphertext followed by the 16-byte tag.
std::optional<QByteArray> cifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView plano);
// The plain bytes, or nothing for a wrong key or altered bytes.
std::optional<QByteArray> descifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView cifrado);

// The envelope of a backup text: {"formato":"vora-copia-cifrada","version":1,"kdf":…,
// "cifrado":…,"compresion":"gzip","datos":…}, `sal` (base64) naming the salt the key
// came from. A fresh random iv each time.
std::optional<QByteArray> sobreCifrado(QByteArrayView clave, const QString& sal, QByteArrayView texto);

// The AES key of a passphrase for a copy's salt and rounds (PBKDF2-SHA256 of its
// NFC form), as the page derives it.
std::optional<QByteArray> claveDeFrase(const QString& frase, QByteArrayView sal, int iteraciones);

// What an envelope holds for a typed passphrase: its text (at most `maximo` bytes,
// UTF-8), a passphrase that is not the one, or an envelope that cannot be read.
struct SobreAbierto {
  enum Estado { abierta, frase, ilegible } estado = ilegible;
  QByteArray texto;
};
SobreAbierto abrirSobre(std::string sobre, const QString& frase, qint64 maximo);

}  // namespace vora::host
