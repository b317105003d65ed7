// "Datos del taller": the reset, armed by a first press for 3500 ms.

import { useEffect, useRef, useState } from 'preact/hooks';
import { send } from '../core';
import { reiniciar } from '../platform/backup';

const ARMADO_MS = 3500;
// A double click is one intent, not a confirmation: the second press must come later.
const CONFIRMAR_DESDE_MS = 500;

export function DatosTaller() {
  const [armado, setArmado] = useState(false);
  const armadoEn = useRef(0);
  const reloj = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(reloj.current), []);

  const pulsar = () => {
    if (!armado) {
      armadoEn.current = performance.now();
      setArmado(true);
      reloj.current = setTimeout(() => setArmado(false), ARMADO_MS);
      return;
    }
    if (performance.now() - armadoEn.current < CONFIRMAR_DESDE_MS) return;
    clearTimeout(reloj.current);
    send('admin/reiniciar', {});
    void reiniciar();
  };

  return (
    <>
      <p class="respaldo-texto">
        Borra órdenes, clientes, trabajos, repuestos, gastos, cierres y la clave de dueño, y te lleva de nuevo al
        asistente de configuración inicial. Al entrar a una sección protegida crearás una clave nueva.
      </p>
      <button class={'boton-secundario reinicio' + (armado ? ' armado' : '')} onClick={pulsar}>
        {armado ? '⚠️ Toca otra vez para confirmar' : 'Borrar datos del taller'}
      </button>
    </>
  );
}
