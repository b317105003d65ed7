// The payment-method buttons, in catalogue order; the chosen one wears its colour.
// Also used by the expense form.

import { ver } from '../core';
import { Icon } from '../shell/Icon';

export function PayPick({ value, onChange }: { value: string; onChange: (key: string) => void }) {
  const { PAY } = ver('domain/catalogos', {});
  return (
    <div class="paypick" role="radiogroup">
      {PAY.map((p) => {
        const activo = p.key === value;
        return (
          <button
            key={p.key}
            role="radio"
            aria-checked={activo}
            class={'paypick-boton' + (activo ? ' activo' : '')}
            style={activo ? { border: `2px solid ${p.color}`, background: p.color + '18' } : undefined}
            onClick={() => onChange(p.key)}
          >
            <Icon name={p.icon} color={activo ? p.color : undefined} /> {p.name}
          </button>
        );
      })}
    </div>
  );
}
