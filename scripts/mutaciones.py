#!/usr/bin/env python3
"""A mutation pass over core: each change below is one realistic slip in a rule
(a word of a fixed message, a bound, a rounding, a date, a trim). Each is made in
a copy of the tree, core's tests are built and run, and the change is undone. A
mutation the tests do not catch is a rule no test holds.

    scripts/mutaciones.py            # every mutation, in a copy of the tree under build/
    scripts/mutaciones.py --lista    # what would be tried

Prints each mutation as caught ("✓") or survived ("✗"), then the score.
"""
import os
import shutil
import subprocess
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (file under core/, text as it stands, text as the slip would leave it)
MUTACIONES = [
    # fixed messages: two words swapped, one changed
    ("ordenes/cobro.h", '"Esta orden ya está cancelada: no tiene saldo pendiente."',
     '"Esta orden está ya cancelada: no tiene saldo pendiente."'),
    ("ordenes/cobro.h", '"Ese repuesto no tiene stock. Ajústalo en la pantalla Repuestos."',
     '"Ese repuesto no tiene stock. Ajústalo en la Repuestos pantalla."'),
    ("store/store.h", '"⚠️ El almacenamiento de la app está lleno.', '"⚠️ El almacenamiento de la app esta lleno.'),
    ("ordenes/ingreso.h", '"El teléfono no parece válido (ej. 0414-1234567).', '"El teléfono no parece valido (ej. 0414-1234567).'),
    ("store/copias.h", '"Ese archivo no parece un respaldo de VORA Dozezu."', '"Ese archivo no parece respaldo de VORA Dozezu."'),
    # the phone's rule
    ("domain/telefono.cpp", "d.size() == 11 && d[0] == '0'", "d.size() == 10 && d[0] == '0'"),
    ("domain/telefono.cpp", 'd.compare(0, 2, "58") == 0', 'd.compare(0, 2, "57") == 0'),
    ("domain/telefono.cpp", "if (texto::recortar(tel).empty()) return true;", "if (tel.empty()) return true;"),
    # customers: the key trimmed
    ("clientes/clientes.cpp", "return texto::recortar(!tel.empty() ? tel : textoDe(c.nombre));",
     "return !tel.empty() ? tel : textoDe(c.nombre);"),
    # days and months
    ("time/calendario.cpp", "return x.anio == y.anio && x.mes == y.mes && x.dia == y.dia;",
     "return x.mes == y.mes && x.dia == y.dia;"),
    ("caja/gastos.cpp", "*g.mesKey == mes) return true;", "!g.mesKey->empty()) return true;"),
    ("domain/dinero.h", "return o.entregadoTs && *o.entregadoTs != 0 ? *o.entregadoTs : o.ts.value_or(0);",
     "return o.ts.value_or(0);"),
    # shares and rounding
    ("caja/balance.cpp", "f.pctRep = std::floor(pct + 0.5);", "f.pctRep = std::floor(pct);"),
    ("caja/balance.cpp", "f.pctMO = std::floor(100 - pct + 0.5);", "f.pctMO = std::floor(100 - pct);"),
    ("domain/dinero.cpp", "if (y - r >= 0.5) r += 1;", "if (y - r > 0.5) r += 1;"),
    ("domain/dinero.cpp", "return r > 0 ? r : 0;", "return r;"),
    ("reportes/reportes.cpp", "if (top.size() > 5) top.resize(5);", "if (top.size() > 6) top.resize(6);"),
    ("reportes/reportes.cpp", "double redondear(double v) { return std::floor(v + 0.5) + 0.0; }",
     "double redondear(double v) { return std::round(v) + 0.0; }"),
    ("inventario/inventario.cpp", "const double m = std::floor((precio - costo) / precio * 100 + 0.5) + 0.0;",
     "const double m = std::floor((precio - costo) / costo * 100 + 0.5) + 0.0;"),
    # the sample data
    ('domain/muestra.cpp', 'repuesto(3, "Pastillas de freno (juego)", 14, 4, 35)',
     'repuesto(3, "Pastillas de freno (juego)", 14, 4, 30)'),
    ('domain/muestra.cpp', 'repuesto(4, "Pantalla iPhone 11 (genérica)", 22, 2, 40)',
     'repuesto(4, "Pantalla iPhone 11 (genérica)", 22, 3, 40)'),
    # the PIN and the RIF
    ("admin/pin.cpp", "return t.size() >= 4 && t.size() <= 6 && todoDigitos(t);",
     "return t.size() >= 4 && t.size() <= 8 && todoDigitos(t);"),
    ("clientes/documento.cpp", 'return "00987654321"[suma % 11];', 'return "01987654321"[suma % 11];'),
    # backups kept
    ("store/copias.h", "inline constexpr size_t BACKUP_KEEP = 15;", "inline constexpr size_t BACKUP_KEEP = 14;"),
    ("store/copias.h", "inline constexpr int kDiasGuardados = 14;", "inline constexpr int kDiasGuardados = 7;"),
    ("store/copias.h", "inline constexpr size_t kListadas = 8;", "inline constexpr size_t kListadas = 10;"),
    # the files' writer
    ("store/escritor.cpp", 'parte_ += "{\\n  \\"app\\": \\"VORA Dozezu\\",\\n  \\"fecha\\": ";',
     'parte_ += "{\\n  \\"app\\": \\"VORA Dozezu\\",\\n \\"fecha\\": ";'),
    ("store/escritor.cpp", "if (atras < 3) return atras;", "if (atras < 2) return atras;"),
    # the envelope's bounds
    ("store/sobre.h", "inline constexpr int kIteracionesMin = 100000;", "inline constexpr int kIteracionesMin = 1000;"),
    # a payment's reference
    ("ordenes/cobro.cpp", "!ref.empty() && (!m || m->referencia))", "!ref.empty())"),
]


def correr(cmd, cwd, **kw):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def main():
    if "--lista" in sys.argv:
        for f, de, a in MUTACIONES:
            print(f"{f}: {de}  →  {a}")
        return 0
    copia = os.path.join(RAIZ, "build", "mutaciones")
    shutil.rmtree(copia, ignore_errors=True)
    os.makedirs(copia)
    shutil.copytree(os.path.join(RAIZ, "core"), os.path.join(copia, "core"))
    shutil.copy(os.path.join(RAIZ, "CMakeLists.txt"), copia)
    for extra in ("cmake", "host/sistema"):
        shutil.copytree(os.path.join(RAIZ, extra), os.path.join(copia, extra))
    obra = os.path.join(copia, "obra")
    r = correr(["cmake", "-S", copia, "-B", obra, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DVORA_HOST=OFF"], RAIZ)
    if r.returncode:
        print(r.stdout)
        return 2
    if correr(["cmake", "--build", obra], RAIZ).returncode or correr(["ctest", "--test-dir", obra, "-j8"], RAIZ).returncode:
        print("core no pasa sus pruebas sin mutar")
        return 2
    atrapadas = 0
    probadas = 0
    for f, de, a in MUTACIONES:
        ruta = os.path.join(copia, "core", f)
        texto = open(ruta, encoding="utf-8").read()
        if texto.count(de) != 1:
            print(f"? {f}: no está una sola vez: {de}")
            continue
        open(ruta, "w", encoding="utf-8").write(texto.replace(de, a))
        try:
            construida = correr(["cmake", "--build", obra], RAIZ).returncode == 0
            atrapada = not construida or correr(["ctest", "--test-dir", obra, "-j8"], RAIZ).returncode != 0
        finally:
            open(ruta, "w", encoding="utf-8").write(texto)
        probadas += 1
        atrapadas += atrapada
        print(f"{'✓' if atrapada else '✗'} {f}: {a}", flush=True)
    correr(["cmake", "--build", obra], RAIZ)
    print(f"{atrapadas} de {probadas} mutaciones atrapadas ({100 * atrapadas // max(probadas, 1)} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
