#pragma once
// Photos apart from the text that holds them. A JSON text that the page stores may
// carry images as data URLs (an intake's photo: tens of kilobytes each); the store
// keeps each image once, by the SHA-256 of its data URL, and the text a reference
// in its place ("vora://app/fotos/<hash>", which the page shows through the app's
// scheme). Everything that reads the store as a file (backups, the export) gets the
// data URLs back, byte for byte. The store knows nothing of orders: any string of
// any key that is a whole image data URL in base64 is taken apart.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vora::host::fotos {

inline constexpr char kPrefijoReferencia[] = "vora://app/fotos/";
// Smaller images are not worth a row of their own: they stay inside their text,
// both when a text is stored and when the page hands one over.
inline constexpr qsizetype kMinimo = 256;
// The page reduces an intake's photo to some tens of kilobytes; a data URL past this
// is no photo of ours (it stays inside its text, and photo_save refuses it).
inline constexpr qsizetype kMaximo = 4 * 1024 * 1024;

// The SHA-256 of the data URL, in 64 lowercase hexadecimal digits.
QByteArray hashDe(QByteArrayView dataUrl);

// Whether the text may hold an image to take apart (a quick look, no parsing).
bool puedeTenerFotos(QByteArrayView texto);

struct Separado {
  QByteArray texto;                                      // with references
  std::vector<std::pair<QByteArray, QByteArray>> fotos;  // hash, data URL
};
// The text with each image string replaced by its reference.
Separado separar(const QByteArray& texto);

// The hashes a text refers to, in order of appearance (repeats included).
std::vector<QByteArray> referencias(QByteArrayView texto);

// The text in consecutive parts, each reference replaced by the data URL that
// `foto` gives for its hash; a reference without a photo stays as it is.
using Buscar = std::function<std::optional<QByteArray>(const QByteArray& hash)>;
void expandir(QByteArrayView texto, const Buscar& foto, const std::function<void(QByteArrayView)>& parte);
QByteArray expandido(QByteArrayView texto, const Buscar& foto);

// The image's type and bytes, when the data URL is a raster image in base64 (JPEG,
// PNG or WebP, told by its bytes, whatever type it names): the type is the one its
// bytes show. An SVG or anything else is no photo: it could run script when framed.
std::optional<std::pair<QByteArray, QByteArray>> decodificar(QByteArrayView dataUrl);

// "image/jpeg", "image/png" or "image/webp" by an image's first bytes; empty otherwise.
QByteArray tipoPorBytes(QByteArrayView bytes);

}  // namespace vora::host::fotos
