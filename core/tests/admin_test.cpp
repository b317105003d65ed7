/*
 * Exercises the PIN, the owner's settings and the card and quiet line of the folder copies. Most
 * tests seed an in-memory store, build a Nucleo over it and a fake platform, send commands as JSON
 * text, and then compare both the reply and the text left in the store. The rules that need no
 * store, such as the PIN's and the folder texts, are called directly. Within a test the commands
 * build on one another, since lock state and stored values carry over from step to step.
 */
#include <gtest/gtest.h>

#include "admin/carpeta.h"
#include "admin/configuracion.h"
#include "admin/pin.h"
#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "store/claves.h"
#include "time/calendario.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

// A salt of 16 bytes and a hash of 32, as base64.
const char* kSal = "AAECAwQFBgcICQoLDA0ODw==";
const char* kHash = "ERITFBUWFxgZGhscHR4fICEiIyQlJicoKSorLC0uLzA=";

// Answers the reply's "ok" member written again as JSON, so a text comes back with its quotes
// ("\"crear\"") and a boolean as bare false. A reply without "ok" marks the test as failed but
// does not stop it, and the raw reply is returned. Tests that expect an error therefore call
// n.send themselves.
std::string pedir(Nucleo& n, const std::string& nombre, const std::string& args = "{}") {
  const std::string r = n.send(nombre, args);
  auto doc = json::parse(r);
  EXPECT_TRUE(doc && doc->HasMember("ok")) << nombre << " → " << r;
  return doc && doc->HasMember("ok") ? json::escribir((*doc)["ok"]) : r;
}

// Fixes the order of the rules as well as the rules: 1111 against 2222 gets the obvious-PIN
// message, not the mismatch one, and an empty pair gets the length message.
TEST(Pin, ReglasDeUnaClaveNueva) {
  struct Caso {
    const char* nuevo;
    const char* repetido;
    const char* crear;    // message in the creation form, or "" when accepted
    const char* cambiar;  // message in the change form
  };
  // Only the obvious-PIN message differs between the two forms; length and mismatch read the same
  // in both.
  const char* largo = "La clave debe tener de 4 a 6 números.";
  const char* obvia = "Elige una clave menos obvia (no 1234, 0000 ni números repetidos).";
  const char* facil = "Esa clave es muy fácil de adivinar. Evita 1234, 0000 o números repetidos.";
  const char* distintas = "Las dos claves no coinciden.";
  // The refused runs are narrower than they look: 4321 is obvious but 54321 is accepted, and so is
  // the repeated pair 1212. "12a4" fails as a whole here, because validar does not strip letters
  // the way soloDigitos does.
  const Caso casos[] = {
      {"1111", "1111", obvia, facil}, {"000000", "000000", obvia, facil},   {"4321", "4321", obvia, facil},
      {"1234", "1234", obvia, facil}, {"12345", "12345", obvia, facil},     {"123456", "123456", obvia, facil},
      {"1212", "1212", "", ""},       {"54321", "54321", "", ""},           {"1212", "1213", distintas, distintas},
      {"124", "124", largo, largo},   {"1234567", "1234567", largo, largo}, {"", "", largo, largo},
      {"12a4", "12a4", largo, largo}, {"1111", "2222", obvia, facil},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(pin::validar(c.nuevo, c.repetido, pin::Formulario::Crear).value_or(""), c.crear) << c.nuevo;
    EXPECT_EQ(pin::validar(c.nuevo, c.repetido, pin::Formulario::Cambiar).value_or(""), c.cambiar) << c.nuevo;
  }
}

// What a field keeps is cut to six digits after everything else is dropped, so twenty typed digits
// leave 123456, and spaces or dashes between digits do not count towards the six.
TEST(Pin, LosCamposGuardanSoloDigitos) {
  EXPECT_EQ(pin::soloDigitos("12a4"), "124");
  EXPECT_EQ(pin::soloDigitos("١٢٣4"), "4");  // other scripts' digits are not ours
  EXPECT_EQ(pin::soloDigitos("12345678901234567890"), "123456");
  EXPECT_EQ(pin::soloDigitos(" 9 8-7 6 "), "9876");
}

// Whatever is stored must read as one of three forms. A damaged text counts as no PIN, which leads
// to the creation form instead of a screen nobody can open.
TEST(Pin, FormasGuardadas) {
  struct Caso {
    std::optional<std::string> texto;
    pin::Forma forma;
  };
  const std::string digest = pin::textoDigest(600000, kSal, kHash);
  // The digest cases break one part at a time: rounds too few (99) or too many (two billion), a
  // salt or hash of the wrong length, a hash missing its first character, a missing field, another
  // algorithm name, and an extra separator at the end.
  const Caso casos[] = {
      {std::nullopt, pin::Forma::Ninguna},
      {"", pin::Forma::Ninguna},
      {"2468", pin::Forma::Plana},
      {"975310", pin::Forma::Plana},
      {"1234", pin::Forma::Ninguna},  // an obvious plain PIN counts as none
      {"7777", pin::Forma::Ninguna},
      {"123", pin::Forma::Ninguna},  // neither form: damaged, not a lock-out
      {"1234567", pin::Forma::Ninguna},
      {"\"2468\"", pin::Forma::Ninguna},
      {digest, pin::Forma::Digest},
      {pin::textoDigest(99, kSal, kHash), pin::Forma::Ninguna},
      {pin::textoDigest(2000000000, kSal, kHash), pin::Forma::Ninguna},
      {pin::textoDigest(600000, "AAEC", kHash), pin::Forma::Ninguna},  // salt too short
      {pin::textoDigest(600000, kSal, "AAEC"), pin::Forma::Ninguna},
      {pin::textoDigest(600000, kSal, std::string(kHash).substr(1)), pin::Forma::Ninguna},
      {"pbkdf2-sha256$600000$" + std::string(kSal), pin::Forma::Ninguna},
      {"sha1$600000$" + std::string(kSal) + "$" + kHash, pin::Forma::Ninguna},
      {digest + "$", pin::Forma::Ninguna},
  };
  for (const auto& c : casos) EXPECT_EQ(pin::leer(c.texto).forma, c.forma) << c.texto.value_or("(ausente)");
  // Recognising the form is not enough: the rounds and the salt go back to the page to derive the
  // key again, so each part must come out exactly as it was written.
  const auto g = pin::leer(digest);
  EXPECT_EQ(g.iteraciones, 600000);
  EXPECT_EQ(g.sal, kSal);
  EXPECT_EQ(g.hash, kHash);
}

// A text that is only the beginning of the other must not match, nor an empty one against a text
// with content.
TEST(Pin, ComparacionCompleta) {
  EXPECT_TRUE(pin::igualesSinAtajos("abc", "abc"));
  EXPECT_FALSE(pin::igualesSinAtajos("abc", "abd"));
  EXPECT_FALSE(pin::igualesSinAtajos("abc", "abcd"));
  EXPECT_FALSE(pin::igualesSinAtajos("", "a"));
}

// Follows a PIN kept as plain digits through its first entry, its replacement by a digest, and a
// second entry that can only be settled by comparing hashes.
TEST(Pin, UnaClavePlanaAbreYSeGuardaDeNuevoComoDigest) {
  MemoriaBackend mem;
  mem.datos[claves::kPin] = "2468";
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  EXPECT_EQ(pedir(n, "admin/pin/forma"), "\"entrar\"");
  EXPECT_EQ(pedir(n, "admin/pin/entrar", R"({"pin":"2469"})"), R"({"resultado":"mal"})");
  EXPECT_FALSE(n.app().unlocked());
  // The right digits open at once, and "rehacer" asks the page to derive a digest with the given
  // rounds and send it back for storing.
  EXPECT_EQ(pedir(n, "admin/pin/entrar", R"({"pin":"2468"})"),
            R"({"resultado":"bien","rehacer":true,"iteraciones":600000})");
  EXPECT_TRUE(n.app().unlocked());
  // The page derived the digest with a fresh salt: the store never holds the digits again.
  pedir(n, "admin/pin/guardar", std::string(R"({"sal":")") + kSal + R"(","hash":")" + kHash + "\"}");
  EXPECT_EQ(mem.datos[claves::kPin], std::string("pbkdf2-sha256$600000$") + kSal + "$" + kHash);
  // Locks again so that the checks below prove the digest path; otherwise unlocked() would still
  // be true from the plain entry.
  n.app().bloquear();
  // With a digest stored, the digits alone decide nothing: the answer hands out the salt and
  // rounds, the page derives, and admin/pin/comprobar compares the result. A wrong hash leaves the
  // app locked.
  EXPECT_EQ(pedir(n, "admin/pin/entrar", R"({"pin":"2468"})"),
            std::string(R"({"resultado":"derivar","sal":")") + kSal + R"(","iteraciones":600000})");
  EXPECT_EQ(pedir(n, "admin/pin/comprobar", R"({"hash":"AAAA"})"), R"({"resultado":"mal"})");
  EXPECT_FALSE(n.app().unlocked());
  EXPECT_EQ(pedir(n, "admin/pin/comprobar", std::string(R"({"hash":")") + kHash + "\"}"), R"({"resultado":"bien"})");
  EXPECT_TRUE(n.app().unlocked());
}

// The receipt roll: 76 mm unless the owner chose one of the rolls shops buy; only
// a listed width, and only with the owner's screens unlocked.
TEST(Admin, AnchoDelPapelDelRecibo) {
  MemoriaBackend mem;
  mem.datos[claves::kPin] = "2468";
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  EXPECT_EQ(pedir(n, "documentos/papel"), R"({"ancho":76,"util":76})");
  // Asked before the PIN is entered: the command answers false instead of an error, and the width
  // stays at 76.
  EXPECT_EQ(pedir(n, "admin/anchoPapel", R"({"ancho":80})"), "false");  // locked
  pedir(n, "admin/pin/entrar", R"({"pin":"2468"})");
  struct Caso {
    const char* args;
    const char* hecho;
    const char* papel;
  };
  // The cases share one Nucleo, so their order counts. After 58 is taken, the refused 57 and the
  // text "80" must both leave 58 in place, and the last case shows that 76 can be chosen again.
  const Caso casos[] = {
      {R"({"ancho":80})", "true", R"({"ancho":80,"util":72})"},
      {R"({"ancho":58})", "true", R"({"ancho":58,"util":48})"},
      {R"({"ancho":57})", "false", R"({"ancho":58,"util":48})"},
      {R"({"ancho":"80"})", "false", R"({"ancho":58,"util":48})"},
      {R"({"ancho":76})", "true", R"({"ancho":76,"util":76})"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(pedir(n, "admin/anchoPapel", c.args), c.hecho) << c.args;
    EXPECT_EQ(pedir(n, "documentos/papel"), c.papel) << c.args;
  }
  // The view offers the widths with their printable part in the label, matching the "util" values
  // above: 72 for 80 and 48 for 58.
  auto v = json::parse(pedir(n, "admin/vista"));
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["papel"]["ancho"].GetDouble(), 76);
  EXPECT_STREQ((*v)["papel"]["opciones"][1]["label"].GetString(), "80 mm (72 mm útiles)");
  EXPECT_STREQ((*v)["papel"]["opciones"][2]["label"].GetString(), "58 mm (48 mm útiles)");
}

// Covers the first PIN from the form shown to the stored digest, including a malformed digest and
// a store that takes no more writes.
TEST(Pin, CrearGuardaElDigestYAbre) {
  MemoriaBackend mem;
  mem.datos[claves::kPin] = "garabato";  // damaged: the creation form shows
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  EXPECT_EQ(pedir(n, "admin/pin/forma"), "\"crear\"");
  EXPECT_EQ(pedir(n, "admin/pin/validar", R"({"nuevo":"1212","repetido":"1212","forma":"crear"})"),
            R"({"mensaje":null,"iteraciones":600000})");
  // A digest that is not one is refused and nothing changes.
  EXPECT_NE(n.send("admin/pin/guardar", R"({"sal":"x","hash":"y","desbloquear":true})").find("error"),
            std::string::npos);
  // The old text is still there, so the digest is checked before anything is written.
  EXPECT_EQ(mem.datos[claves::kPin], "garabato");
  pedir(n, "admin/pin/guardar",
        std::string(R"({"sal":")") + kSal + R"(","hash":")" + kHash + R"(","desbloquear":true})");
  EXPECT_TRUE(n.app().unlocked());
  EXPECT_EQ(pedir(n, "admin/pin/forma"), "\"entrar\"");
  // A store that refuses the write: the new PIN holds for the run all the same.
  mem.capacidad = 1;
  // The hash differs from the stored one in its first character, so the later match can only come
  // from this new PIN. Without "desbloquear" the command just replaces the digest.
  pedir(n, "admin/pin/guardar",
        std::string(R"({"sal":")") + kSal + R"(","hash":")" + std::string(kHash).replace(0, 1, "Z") + "\"}");
  n.app().bloquear();
  EXPECT_EQ(
      pedir(n, "admin/pin/comprobar", std::string(R"({"hash":")") + std::string(kHash).replace(0, 1, "Z") + "\"}"),
      R"({"resultado":"bien"})");
}

// Each typed text has two results: the number kept in the settings and the text the field shows
// afterwards. They can differ, because "12." is kept as 12 but shown with its point, so that
// typing the decimals can go on.
TEST(Admin, LecturasDeLosCamposDePrecios) {
  struct Caso {
    const char* campo;
    const char* texto;
    double guardado;
    const char* muestra;
  };
  // Unreadable and overflowing numbers (1e400, Infinity) become 0, while units after the number
  // are dropped, as in "45 %". The warranty days are cut to whole ones, 7.9 giving 7, and a huge
  // count is shown in plain digits, not as 1e20. The margin may be negative.
  const Caso casos[] = {
      {"tarifaHora", "", 0, "0"},
      {"tarifaHora", "12.5", 12.5, "12.5"},
      {"tarifaHora", "12.", 12, "12."},
      {"tarifaHora", "12,5", 12.5, "12.5"},  // the comma is the decimal point, as everywhere
      {"tarifaHora", ".50", 0.5, ".50"},
      {"tarifaHora", "-", 0, "0"},
      {"tarifaHora", "abc", 0, "0"},
      {"tarifaHora", "1e400", 0, "0"},
      {"tarifaHora", "Infinity", 0, "0"},
      {"margenRep", "45 %", 45, "45"},
      {"margenRep", "-5", -5, "-5"},
      {"garantiaDias", "30 días", 30, "30"},
      {"garantiaDias", "7.9", 7, "7"},
      {"garantiaDias", "", 0, "0"},
      {"garantiaDias", "99999999999999999999", 1e20, "99999999999999999999"},
  };
  // A new store for each case, so the settings read back come from this one write and not from the
  // case before.
  for (const auto& c : casos) {
    MemoriaBackend mem;
    PlataformaFalsa pf;
    Nucleo n(mem, pf);
    EXPECT_EQ(
        pedir(n, "admin/motor", std::string(R"({"campo":")") + c.campo + R"(","texto":)" + json::texto(c.texto) + "}"),
        json::texto(c.muestra))
        << c.campo << " " << c.texto;
    auto cfg = json::parse(mem.datos[claves::kCfg]);
    EXPECT_EQ((*cfg)[c.campo].GetDouble(), c.guardado) << c.campo << " " << c.texto;
  }
}

// The example price must follow the margin just saved: $13.00 is 10 plus 30 %, and $14.50 is 10
// plus 45 %. The rest takes the list of jobs through adding, repricing and removing.
TEST(Admin, EjemploDelMargenYTrabajos) {
  MemoriaBackend mem;
  mem.datos[claves::kTrabajos] = R"([{"id":1,"name":"Cambio de aceite","precio":15}])";
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  EXPECT_NE(pedir(n, "admin/vista").find(R"("ejemplo":"$13.00")"), std::string::npos);
  pedir(n, "admin/motor", R"({"campo":"margenRep","texto":"45"})");
  EXPECT_NE(pedir(n, "admin/vista").find(R"("ejemplo":"$14.50")"), std::string::npos);

  // A blank name, a zero, an unreadable price and a negative one are each refused. The comparison
  // of the whole list further down would also show it if one of them had been added.
  for (const char* malo : {R"({"name":"  ","precio":"20"})", R"({"name":"Frenos","precio":"0"})",
                           R"({"name":"Frenos","precio":"abc"})", R"({"name":"Frenos","precio":"-3"})"})
    EXPECT_EQ(pedir(n, "admin/trabajo/agregar", malo), "false") << malo;
  // The new job takes its id from the platform's clock, so the clock is set to a value that can be
  // recognised in the stored text.
  pf.reloj = 1765000001234;
  EXPECT_EQ(pedir(n, "admin/trabajo/agregar", R"({"name":"  Alineación y balanceo ","precio":"22,5"})"), "true");
  // Compared as exact text: the name lost its outer spaces, "22,5" became 22.5, and the existing
  // job kept its place and its members.
  EXPECT_EQ(
      mem.datos[claves::kTrabajos],
      R"([{"id":1,"name":"Cambio de aceite","precio":15},{"id":1765000001234,"name":"Alineación y balanceo","precio":22.5}])");
  // A listed price takes no comma rule; an unreadable one stores 0.
  EXPECT_EQ(pedir(n, "admin/trabajo/precio", R"({"i":0,"texto":"17,5"})"), "\"17.5\"");
  EXPECT_EQ(pedir(n, "admin/trabajo/precio", R"({"i":1,"texto":"x"})"), "\"0\"");
  // An index past the end answers null and changes nothing, unlike the unreadable price before it,
  // which is stored.
  EXPECT_EQ(pedir(n, "admin/trabajo/precio", R"({"i":9,"texto":"1"})"), "null");
  EXPECT_EQ(pedir(n, "admin/trabajo/quitar", R"({"i":0})"), "true");
  // The job left over is the one priced "x" above, hence its 0: removing index 0 moved it to the
  // front with its id unchanged.
  EXPECT_EQ(mem.datos[claves::kTrabajos], R"([{"id":1765000001234,"name":"Alineación y balanceo","precio":0}])");
}

// The profile keeps what was typed, outer spaces and angle brackets included, so whatever displays
// it has to handle the markup. An unknown profile field is an error, while an unknown trade simply
// answers false.
TEST(Admin, PerfilTalCualYRubroDelCatalogo) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  pedir(n, "admin/perfil", R"({"campo":"nombre","valor":"  <b>Taller</b> "})");
  EXPECT_NE(mem.datos[claves::kPerfil].find(R"("nombre":"  <b>Taller</b> ")"), std::string::npos);
  EXPECT_NE(n.send("admin/perfil", R"({"campo":"otro","valor":"x"})").find("error"), std::string::npos);
  EXPECT_EQ(pedir(n, "admin/rubro", R"({"key":"tecnico"})"), "true");
  EXPECT_EQ(pedir(n, "admin/rubro", R"({"key":"pasteleria"})"), "false");
  EXPECT_NE(mem.datos[claves::kCfg].find(R"("rubro":"tecnico")"), std::string::npos);
}

// Checks that the editor's button state, the save reply and the stored text agree on one rule: the
// rate is rounded to two decimals before it is compared or kept.
TEST(Admin, EditorDeLaTasa) {
  struct Caso {
    const char* texto;
    const char* estado;  // with the current rate 36.5
    bool guardada;
    const char* muestra;  // the field after saving
  };
  // "sinCambios" covers two situations that saving tells apart. 36.504 rounds to the current 36.5
  // and still saves, whereas 0.004 rounds to zero and is refused like any rate that is not
  // positive. 36.505 rounds up to 36.51, which makes it a change.
  const Caso casos[] = {
      {"36,50", "sinCambios", true, "36.5"},  {"36.5", "sinCambios", true, "36.5"},
      {"36.456", "guardar", true, "36.46"},   {"40", "guardar", true, "40"},
      {"0", "sinCambios", false, "36.5"},     {"-5", "sinCambios", false, "36.5"},
      {"abc", "sinCambios", false, "36.5"},   {"1e400", "sinCambios", false, "36.5"},
      {"∞", "sinCambios", false, "36.5"},     {"0.004", "sinCambios", false, "36.5"},
      {"36.504", "sinCambios", true, "36.5"}, {"36.505", "guardar", true, "36.51"},
  };
  for (const auto& c : casos) {
    MemoriaBackend mem;
    mem.datos[claves::kBcv] = "36.5";
    mem.datos[claves::kTasas] = R"([{"fecha":"2027-01-04","tasa":36.5}])";  // today's
    PlataformaFalsa pf;
    // The clock is put on the same day as the seeded entry, so the history already holds a rate
    // for today when the core starts.
    pf.reloj = tiempo::desdeLocal(2027, 1, 4, 9, 0);
    Nucleo n(mem, pf);
    const std::string t = json::texto(c.texto);
    EXPECT_EQ(pedir(n, "admin/tasa/estado", R"({"texto":)" + t + "}"), json::texto(c.estado)) << c.texto;
    // Just after saving, the flag decides the state whatever the text is, even for "abc".
    EXPECT_EQ(pedir(n, "admin/tasa/estado", R"({"recienGuardada":true,"texto":)" + t + "}"), "\"guardada\"");
    // A refused text answers with the current rate, so the field goes back to 36.5 instead of
    // keeping what was typed.
    EXPECT_EQ(
        pedir(n, "admin/tasa/guardar", R"({"texto":)" + t + "}"),
        std::string("{\"guardada\":") + (c.guardada ? "true" : "false") + ",\"texto\":" + json::texto(c.muestra) + "}")
        << c.texto;
    // Holds for the refused cases too: the stored rate is then still the seeded one.
    EXPECT_EQ(mem.datos[claves::kBcv], c.muestra) << c.texto;
  }
}

// Thirteen keys go in and six must remain: the reset removes orders, parts, expenses, jobs,
// closings, settings and PIN, and leaves the rate, the profile, the theme, the fixed costs, the
// finance settings and a key unknown to the app.
TEST(Admin, ElReinicioBorraSoloSusSieteClaves) {
  MemoriaBackend mem;
  // The rate and the PIN are plain texts, so they get values of their own kind; an empty list does
  // for the others.
  for (const char* k : {"taller_ordenes", "taller_repuestos", "taller_gastos", "taller_trabajos", "taller_cierres",
                        "taller_cfg", "taller_pin", "taller_perfil", "taller_bcv", "taller_theme", "taller_gastosfijos",
                        "taller_finanzas", "otra_cosa"})
    mem.datos[k] = k == std::string("taller_bcv") ? "40" : k == std::string("taller_pin") ? "2468" : "[]";
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  pedir(n, "admin/reiniciar");
  std::vector<std::string> quedan;
  for (const auto& [k, v] : mem.datos) quedan.push_back(k);
  // Comparing the whole list of keys also catches a reset that writes default values back under a
  // removed key. The names are in sorted order, as the loop above must yield them.
  EXPECT_EQ(quedan, (std::vector<std::string>{"otra_cosa", "taller_bcv", "taller_finanzas", "taller_gastosfijos",
                                              "taller_perfil", "taller_theme"}));
}

// The password's length is counted in characters, not bytes, so an emoji counts once. Elapsed time
// is rounded down: 59 seconds is still a moment and 125 minutes are 2 hours.
TEST(Carpeta, FraseYTiempos) {
  EXPECT_EQ(admin::validarFrase("corta", "corta").value_or(""), "La contraseña debe tener al menos 8 caracteres.");
  EXPECT_EQ(admin::validarFrase("🔑🔑🔑🔑🔑🔑🔑", "🔑🔑🔑🔑🔑🔑🔑").value_or(""),
            "La contraseña debe tener al menos 8 caracteres.");  // seven characters, 28 bytes
  EXPECT_FALSE(admin::validarFrase("🔑 taller 2026", "🔑 taller 2026"));
  EXPECT_EQ(admin::validarFrase("taller 2026", "taller 2025").value_or(""), "Las dos contraseñas no coinciden.");
  const double t = 1765800000000;
  EXPECT_EQ(admin::haceCuanto(t - 59000, t), "hace un momento");
  EXPECT_EQ(admin::haceCuanto(t - 3 * 60000, t), "hace 3 min");
  EXPECT_EQ(admin::haceCuanto(t - 125 * 60000, t), "hace 2 h");
  EXPECT_EQ(admin::haceCuanto(t + 5000, t), "hace un momento");  // a clock set back
}

// One state is changed step by step, and each check depends on the members set before it. No
// folder asks to choose one, a folder without its password asks for that, and with both the card
// is active.
TEST(Carpeta, EstadosDeLaTarjeta) {
  admin::EstadoCarpeta e;
  EXPECT_NE(admin::vistaCarpeta(e).find(R"("forma":"elegir")"), std::string::npos);
  e.carpeta = "/media/pendrive/copias";
  e.ahora = 1765800000000;
  std::string v = admin::vistaCarpeta(e);
  EXPECT_NE(v.find(R"("forma":"clave")"), std::string::npos);
  EXPECT_NE(v.find("Todavía no hay copias"), std::string::npos);
  e.clave = true;
  e.ultima = e.ahora - 3 * 60000;
  // Unavailable while a last copy is known: the card keeps telling when that copy was made and
  // adds that the drive may have been unplugged.
  e.disponible = false;
  v = admin::vistaCarpeta(e);
  EXPECT_NE(v.find(R"("forma":"activa")"), std::string::npos);
  EXPECT_NE(v.find("Última copia: hace 3 min."), std::string::npos);
  EXPECT_NE(v.find("se desconectó el pendrive"), std::string::npos);
  // There but taking no files (read-only): said so, not as missing.
  e.ultima.reset();
  v = admin::vistaCarpeta(e);
  EXPECT_NE(v.find("No se puede escribir en la carpeta /media/pendrive/copias. Revisa que no sea de solo lectura."),
            std::string::npos);
  // Moved away or unplugged: its copies cannot be seen, and it is named as missing, never as empty.
  e.existe = false;
  v = admin::vistaCarpeta(e);
  EXPECT_NE(v.find("No encuentro la carpeta /media/pendrive/copias. ¿Está conectada la memoria USB?"),
            std::string::npos);
  EXPECT_EQ(v.find("Todavía no hay copias"), std::string::npos);
}

}  // namespace
// The shell's quiet line while folder copies stop, one per reason; none otherwise.
TEST(Carpeta, LineaMientrasNoSeCopia) {
  // Each state code has its own line, and only the missing-folder one names the path. An empty or
  // unknown code gives no line at all, so a new state stays silent until a text is written for it.
  const struct {
    const char *estado, *linea;
  } casos[] = {
      {"sinClave", "Las copias cifradas están en pausa: escribe su contraseña en Administrador → Copia de seguridad."},
      {"noDisponible",
       "No encuentro la carpeta de las copias cifradas (E:\\VORA). ¿Está conectada la memoria USB? Las copias de "
       "este equipo siguen."},
      {"noEscribe", "No se pudo escribir la copia cifrada en su carpeta; se intentará otra vez con el próximo cambio."},
      {"", nullptr},
      {"otro", nullptr},
  };
  for (const auto& c : casos) {
    const auto l = admin::lineaCarpeta(c.estado, "E:\\VORA");
    if (c.linea) {
      EXPECT_EQ(l.value_or(""), c.linea) << c.estado;
    } else {
      EXPECT_FALSE(l) << c.estado;
    }
  }
}

}  // namespace vora
