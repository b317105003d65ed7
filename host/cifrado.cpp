/*
 * Makes and opens the encrypted envelope of a backup. Writing goes text, gzip, AES-256-GCM, then
 * base64 inside a JSON text; opening walks the same steps backwards after deriving the key from
 * the passphrase. The writer receives a finished key, whereas the reader takes salt and rounds
 * from the envelope itself. Failures travel up as an empty optional, and abrirSobre turns them
 * into a state for the caller.
 */
#include "cifrado.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "store/sobre.h"

namespace vora::host {

namespace {

constexpr int kTag = 16;
// Only written into the envelope, not used to derive anything here. It must equal the rounds
// behind the key that was handed over, or the reader would derive a different one.
constexpr int kIteraciones = 600000;  // as the page derives the key

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// zlib with a gzip header (windowBits 15 + 16) or reading one (15 + 16 as well).
std::optional<QByteArray> pasar(QByteArrayView entrada, bool comprimir, qint64 maximo = -1) {
  z_stream z{};
  const int ok =
      comprimir ? deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) : inflateInit2(&z, 15 + 16);
  if (ok != Z_OK) return std::nullopt;
  QByteArray salida;
  // zlib declares its input pointer without const, though it does not write through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
  z.avail_in = static_cast<uInt>(entrada.size());
  char trozo[1 << 16];
  int r = Z_OK;
  do {
    z.next_out = reinterpret_cast<Bytef*>(trozo);
    z.avail_out = sizeof trozo;
    // The whole input is present from the start, hence Z_FINISH; each round only offers fresh
    // output room. A result of 200,000 bytes takes four rounds of 65,536, the last adding 3,392.
    r = comprimir ? deflate(&z, Z_FINISH) : inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_ERROR || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_NEED_DICT) break;
    salida.append(trozo, static_cast<qsizetype>(sizeof trozo - z.avail_out));
    if (maximo >= 0 && salida.size() > maximo) break;              // refused as it grows, never held whole
    if (!comprimir && r == Z_BUF_ERROR && z.avail_in == 0) break;  // cut short
  } while (r != Z_STREAM_END);
  comprimir ? deflateEnd(&z) : inflateEnd(&z);
  // Only a stream that reached its end counts. For gunzip that means zlib has also checked the
  // checksum and length in the gzip trailer.
  if (r != Z_STREAM_END) return std::nullopt;
  return salida;
}

}  // namespace

std::optional<QByteArray> gzip(QByteArrayView datos) { return pasar(datos, true); }
std::optional<QByteArray> gunzip(QByteArrayView datos, qint64 maximo) { return pasar(datos, false, maximo); }

std::optional<QByteArray> cifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView plano) {
  // Twelve bytes is OpenSSL's default iv length for GCM, so no call to set it is needed.
  if (clave.size() != 32 || iv.size() != 12) return std::nullopt;
  Contexto c(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto* k = reinterpret_cast<const unsigned char*>(clave.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, k, v) != 1) return std::nullopt;
  // GCM does not pad: 100 plain bytes give 100 of ciphertext plus the tag, 116 in all.
  QByteArray salida(plano.size() + kTag, '\0');
  auto* o = reinterpret_cast<unsigned char*>(salida.data());
  int n = 0, fin = 0;
  // The tag exists only after the final call, so the order of these three matters.
  if (EVP_EncryptUpdate(c.get(), o, &n, reinterpret_cast<const unsigned char*>(plano.data()),
                        static_cast<int>(plano.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), o + n, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, kTag, o + n + fin) != 1)
    return std::nullopt;
  salida.resize(n + fin + kTag);
  return salida;
}

std::optional<QByteArray> descifrarGcm(QByteArrayView clave, QByteArrayView iv, QByteArrayView cifrado) {
  if (clave.size() != 32 || iv.size() != 12 || cifrado.size() < kTag) return std::nullopt;
  Contexto c(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto* k = reinterpret_cast<const unsigned char*>(clave.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (!c || EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, k, v) != 1) return std::nullopt;
  // The reverse of cifrarGcm's layout: of 116 bytes, the first 100 are ciphertext and the last 16
  // the tag.
  const qsizetype largo = cifrado.size() - kTag;
  QByteArray salida(largo, '\0');
  QByteArray tag(cifrado.data() + largo, kTag);
  int n = 0, fin = 0;
  // The update already yields plain bytes, but they are unproven until the final call compares the
  // tag, which must be set before it. On a mismatch they are dropped and nothing is returned.
  if (EVP_DecryptUpdate(c.get(), reinterpret_cast<unsigned char*>(salida.data()), &n,
                        reinterpret_cast<const unsigned char*>(cifrado.data()), static_cast<int>(largo)) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(c.get(), reinterpret_cast<unsigned char*>(salida.data()) + n, &fin) != 1)
    return std::nullopt;
  salida.resize(n + fin);
  return salida;
}

std::optional<QByteArray> sobreCifrado(QByteArrayView clave, const QString& sal, QByteArrayView texto) {
  // The same key serves for a whole run, and GCM loses its protection if a key meets the same iv
  // twice, so each envelope draws a new one.
  QByteArray iv(12, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(iv.size())) != 1) return std::nullopt;
  // Compressed before encrypting, because ciphertext no longer shrinks.
  const auto comprimido = gzip(texto);
  if (!comprimido) return std::nullopt;
  const auto cifrado = cifrarGcm(clave, iv, *comprimido);
  if (!cifrado) return std::nullopt;
  // Member order as the page writes it (JSON.stringify of its object).
  QByteArray o = R"({"formato":"vora-copia-cifrada","version":1,"kdf":{"nombre":"PBKDF2-SHA256","iteraciones":)";
  o += QByteArray::number(kIteraciones) + R"(,"sal":)";
  // Lets Qt do the JSON escaping of the salt: {"s":"abc"} without its first five characters and
  // its last one leaves "abc", quotes included.
  o += QJsonDocument(QJsonObject{{"s", sal}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
  o += R"(},"cifrado":{"nombre":"AES-256-GCM","iv":")" + iv.toBase64() + R"("},"compresion":"gzip","datos":")";
  o += cifrado->toBase64() + "\"}";
  return o;
}

namespace {

// Strict decoding: a stray character fails the whole field instead of being skipped. The raw view
// avoids copying the text, which must stay alive during the call.
std::optional<QByteArray> deBase64(const std::string& texto) {
  auto r = QByteArray::fromBase64Encoding(QByteArray::fromRawData(texto.data(), static_cast<qsizetype>(texto.size())),
                                          QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return std::nullopt;
  return std::move(r.decoded);
}

}  // namespace

std::optional<QByteArray> claveDeFrase(const QString& frase, QByteArrayView sal, int iteraciones) {
  // The same text typed on another system gives the same key, as the page derives it.
  const QByteArray f = frase.normalized(QString::NormalizationForm_C).toUtf8();
  QByteArray clave(32, '\0');
  if (PKCS5_PBKDF2_HMAC(f.constData(), static_cast<int>(f.size()), reinterpret_cast<const unsigned char*>(sal.data()),
                        static_cast<int>(sal.size()), iteraciones, EVP_sha256(), static_cast<int>(clave.size()),
                        reinterpret_cast<unsigned char*>(clave.data())) != 1)
    return std::nullopt;
  return clave;
}

SobreAbierto abrirSobre(std::string sobre, const QString& frase, qint64 maximo) {
  SobreAbierto r;
  // Core's reading of the envelope, the page's as well.
  auto leido = copias::leerSobre(sobre);
  // Swapping with an empty string gives the memory back, which clear() need not do; several forms
  // of a large copy would otherwise be held at once.
  std::string().swap(sobre);
  // Every early return that leaves `estado` alone answers "ilegible", its default.
  if (!leido) return r;
  const bool gz = leido->gzip;
  const auto sal = deBase64(leido->sal);
  const auto iv = deBase64(leido->iv);
  auto datos = deBase64(leido->datos);
  std::string().swap(leido->datos);
  if (!sal || !iv || !datos) return r;
  const auto clave = claveDeFrase(frase, *sal, leido->iteraciones);
  if (!clave) return r;
  const auto descifrado = descifrarGcm(*clave, *iv, *datos);
  datos.reset();
  // GCM cannot tell a wrong key from altered data, so damaged ciphertext is also answered as a
  // wrong passphrase.
  if (!descifrado) {
    r.estado = SobreAbierto::frase;
    return r;
  }
  QByteArray plano = *descifrado;
  if (gz) {
    const auto inflado = gunzip(plano, maximo);
    if (!inflado) return r;
    plano = *inflado;
  }
  // The size is checked here as well because an envelope without gzip never went through gunzip's
  // limit.
  if (plano.size() > maximo || !QUtf8StringView(plano).isValidUtf8()) return r;
  r.estado = SobreAbierto::abierta;
  r.texto = std::move(plano);
  return r;
}

}  // namespace vora::host
