// The owner's administration: profile, pricing, frequent jobs, exchange rate,
// printing, PIN, backups and the reset. Every edit is stored at once; the rate has its own save.

import { send, ver } from '../core';
import { CambiarPin } from '../shell/PinCard';
import { Icon } from '../shell/Icon';
import { H, Sec } from '../shell/widgets';
import { BcvEditor } from './BcvEditor';
import { CopiaDeSeguridad } from './CopiaDeSeguridad';
import { DatosTaller } from './DatosTaller';
import { Impresion } from './Impresion';
import { MotorPrecios, Tecnicos, TrabajosFrecuentes } from './Precios';
import { PerfilTaller } from './PerfilTaller';
import { ServidorTaller } from './ServidorTaller';
import { enHost } from '../platform/host';
import './admin.css';

export function AdminTaller() {
  const v = ver('admin/vista', {});
  return (
    <section class="pantalla admin" data-screen="admin">
      <div class="admin-cabecera">
        <H title="Administrador" sub="Configura tu taller, tus tarifas y tu margen. Solo tú entras aquí." />
        <button class="boton-secundario con-icono" onClick={() => send('app/bloquear', {})}>
          <Icon name="unlock" /> Bloquear
        </button>
      </div>
      <Sec icon="🏪" title="Perfil del taller">
        <PerfilTaller v={v} />
      </Sec>
      <Sec icon="🧮" title="Motor de precios">
        <MotorPrecios v={v} />
      </Sec>
      <Sec icon="🔧" title="Trabajos frecuentes (mano de obra con precio fijo)">
        <TrabajosFrecuentes v={v} />
      </Sec>
      <Sec icon="👷" title="Técnicos (opcional: uno por orden)">
        <Tecnicos v={v} />
      </Sec>
      <Sec icon="💱" title="Tasa BCV">
        <BcvEditor v={v} />
      </Sec>
      <Sec icon="🖨️" title="Impresión">
        <Impresion v={v} />
      </Sec>
      <Sec icon="🔐" title="Seguridad">
        <CambiarPin />
      </Sec>
      <CopiaDeSeguridad />
      {enHost() && (
        <Sec icon="🖥️" title="Trabajar con el servidor del taller">
          <ServidorTaller />
        </Sec>
      )}
      <Sec icon="🗑️" title="Datos del taller">
        <DatosTaller />
      </Sec>
    </section>
  );
}
