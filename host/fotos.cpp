/*
 * Swaps base64 image data URLs inside JSON text for short references by SHA-256 hash, and back.
 * Both ways scan for a marker, test the whole string behind it, and copy the text between matches
 * untouched, so whatever fails a test stays as it was. An image is taken out only if decodificar
 * accepts it.
 */
#include "fotos.h"

#include <QCryptographicHash>

namespace vora::host::fotos {

namespace {

// Both markers include the opening quote, so a match's index is that quote and the content starts
// one byte later.
constexpr QByteArrayView kImagen = "\"data:image/";
constexpr QByteArrayView kReferencia = "\"vora://app/fotos/";
constexpr qsizetype kLargoHash = 64;

// A quote that opens or closes a string: not escaped by an odd run of backslashes.
bool comillaReal(QByteArrayView t, qsizetype i) {
  // In \" the quote has one backslash and is text; in \\" it has two, an escaped backslash, and
  // the quote is real.
  qsizetype barras = 0;
  while (i - barras - 1 >= 0 && t[i - barras - 1] == '\\') ++barras;
  return barras % 2 == 0;
}

bool deDataUrl(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=' || c == ';' || c == ':' || c == ',' || c == '.' || c == '_' || c == '-';
}

bool hexadecimal(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Where the image string that opens at `i` (its quote) ends (the closing quote), or
// -1 when it is not a whole image data URL in base64 that is worth taking apart.
qsizetype finDeImagen(QByteArrayView t, qsizetype i) {
  if (!comillaReal(t, i)) return -1;
  qsizetype j = i + 1;
  while (j < t.size() && deDataUrl(t[j])) ++j;
  if (j >= t.size() || t[j] != '"' || j - i - 1 < kMinimo || j - i - 1 > kMaximo) return -1;
  // Decoded only as a test.
  return decodificar(t.sliced(i + 1, j - i - 1)) ? j : -1;
}

// Where the reference that opens at `i` ends (its closing quote), or -1.
qsizetype finDeReferencia(QByteArrayView t, qsizetype i) {
  if (!comillaReal(t, i)) return -1;
  // The marker is 18 bytes, so the hash starts at i + 18 and the closing quote must be at i + 82.
  const qsizetype h = i + kReferencia.size();
  if (h + kLargoHash >= t.size() || t[h + kLargoHash] != '"') return -1;
  // Lowercase only, as toHex writes it.
  for (qsizetype k = h; k < h + kLargoHash; ++k)
    if (!hexadecimal(t[k])) return -1;
  return h + kLargoHash;
}

}  // namespace

QByteArray hashDe(QByteArrayView dataUrl) {
  // Hashes the URL's text, not the decoded image: the same picture under another declared type
  // gets another hash.
  return QCryptographicHash::hash(dataUrl, QCryptographicHash::Sha256).toHex();
}

bool puedeTenerFotos(QByteArrayView texto) { return texto.indexOf(kImagen) >= 0; }

Separado separar(const QByteArray& texto) {
  Separado s;
  const QByteArrayView t(texto);
  qsizetype desde = 0, i = t.indexOf(kImagen);
  if (i < 0) {
    s.texto = texto;
    return s;
  }
  for (; i >= 0; i = t.indexOf(kImagen, i + 1)) {
    const qsizetype fin = finDeImagen(t, i);
    if (fin < 0) continue;
    const QByteArrayView url = t.sliced(i + 1, fin - i - 1);
    QByteArray hash = hashDe(url);
    // Copies through the opening quote; the closing one goes with the next stretch, since `desde`
    // becomes `fin`.
    s.texto.append(t.sliced(desde, i + 1 - desde)).append(kPrefijoReferencia).append(hash);
    // An image that appears twice is listed twice, under one hash.
    s.fotos.emplace_back(std::move(hash), url.toByteArray());
    desde = fin;
    i = fin;
  }
  s.texto.append(t.sliced(desde));
  return s;
}

std::vector<QByteArray> referencias(QByteArrayView t) {
  std::vector<QByteArray> r;
  for (qsizetype i = t.indexOf(kReferencia); i >= 0; i = t.indexOf(kReferencia, i + 1)) {
    const qsizetype fin = finDeReferencia(t, i);
    if (fin >= 0) r.push_back(t.sliced(fin - kLargoHash, kLargoHash).toByteArray());
  }
  return r;
}

void expandir(QByteArrayView t, const Buscar& foto, const std::function<void(QByteArrayView)>& parte) {
  qsizetype desde = 0;
  for (qsizetype i = t.indexOf(kReferencia); i >= 0; i = t.indexOf(kReferencia, i + 1)) {
    const qsizetype fin = finDeReferencia(t, i);
    if (fin < 0) continue;
    const std::optional<QByteArray> url = foto(t.sliced(fin - kLargoHash, kLargoHash).toByteArray());
    // With no image for the hash, the reference stays in the text.
    if (!url) continue;
    parte(t.sliced(desde, i + 1 - desde));
    // This view lasts only for the call: `url` dies with the iteration.
    parte(*url);
    desde = fin;
    i = fin;
  }
  parte(t.sliced(desde));
}

QByteArray expandido(QByteArrayView texto, const Buscar& foto) {
  QByteArray r;
  expandir(texto, foto, [&r](QByteArrayView p) { r.append(p); });
  return r;
}

std::optional<std::pair<QByteArray, QByteArray>> decodificar(QByteArrayView url) {
  constexpr QByteArrayView kDato = "data:image/", kBase64 = ";base64,";
  if (!url.startsWith(kDato)) return std::nullopt;
  const qsizetype coma = url.indexOf(kBase64);
  if (coma < 0) return std::nullopt;
  // For "data:image/png;base64," `coma` is 14, which leaves the 9 bytes "image/png".
  const QByteArrayView tipo = url.sliced(5, coma - 5);
  // image/jpeg, image/png…: a type without parameters.
  for (char c : tipo.sliced(6))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-')) return std::nullopt;
  if (tipo.size() == 6) return std::nullopt;
  const auto bytes = QByteArray::fromBase64Encoding(url.sliced(coma + kBase64.size()).toByteArray(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes || bytes.decoded.isEmpty()) return std::nullopt;
  // The bytes decide the type, not the label: PNG data labelled image/gif comes back as image/png,
  // and real GIF data is refused.
  QByteArray real = tipoPorBytes(bytes.decoded);
  if (real.isEmpty()) return std::nullopt;
  return std::make_pair(std::move(real), bytes.decoded);
}

QByteArray tipoPorBytes(QByteArrayView b) {
  if (b.startsWith("\xFF\xD8\xFF")) return "image/jpeg";
  if (b.startsWith("\x89PNG\r\n\x1A\n")) return "image/png";
  // The size test must come first, as sliced(8, 4) needs 12 bytes.
  if (b.size() >= 12 && b.startsWith("RIFF") && b.sliced(8, 4) == "WEBP") return "image/webp";
  return {};
}

}  // namespace vora::host::fotos
