#pragma once
// The encrypted folder copy written by the host itself (when the program closes):
// the same envelope the page makes with the browser's crypto, so either side opens
// what the other wrote. gzip, then AES-256-GCM (the tag after the ciphertext, as
// WebCrypto gives it) with the key derived from the owner's passphrase.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vora::host {

// gzip (RFC 1952) of the bytes; nothing when zlib fails.
std::optional<QByteArray> gzip(QByteArrayView datos);
// The bytes inside a gzip stream; nothing when it is damaged.
std::optional<QByteArray> gunzip(QByteArrayView datos);

// AES-256-GCM of `plano` with a 12-byte `iv`: ciphertext followed by the 16-byte tag.
std::optional<QByteArray> cifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView plano);
// The plain bytes, or nothing for a wrong key or altered bytes.
std::optional<QByteArray> descifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView cifrado);

// The envelope of a backup text: {"formato":"vora-copia-cifrada","version":1,"kdf":…,
// "cifrado":…,"compresion":"gzip","datos":…}, `sal` (base64) naming the salt the key
// came from. A fresh random iv each time.
std::optional<QByteArray> sobreCifrado(QByteArrayView clave, const QString& sal, QByteArrayView texto);

}  // namespace vora::host
