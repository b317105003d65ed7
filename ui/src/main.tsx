import { render } from 'preact';
import { iniciarNucleo } from './core';
import { crearPlataforma } from './platform';
import { vigilarCopias } from './platform/backup';
import { conectarHost } from './platform/host';
import { escucharFinDeImpresion, imprimir } from './platform/print';
import { App } from './shell/App';
import { Modal } from './shell/widgets';
import { CopiaDeSeguridad } from './admin/CopiaDeSeguridad';
import './theme.css';
import './shell/shell.css';

function pruebas() {
  const capa = document.body.appendChild(document.createElement('div'));
  capa.style.cssText = 'position:fixed;top:0;right:0;width:600px;max-height:100vh;overflow:auto;z-index:50';
  return {
    imprimir: (t: string) => imprimir(<p>{t}</p>),
    // The administration is closed until there is a PIN to open it with.
    copiasDeSeguridad: () => render(<CopiaDeSeguridad />, capa),
    dialogoLargo: () =>
      render(
        <Modal title="Un diálogo largo" sub="con mucho contenido" onClose={() => render(null, capa)} footer={<button>Listo</button>}>
          {Array.from({ length: 80 }, (_, i) => (
            <p key={i}>Línea {i + 1}</p>
          ))}
        </Modal>,
        capa,
      ),
  };
}

async function arrancar(): Promise<void> {
  escucharFinDeImpresion();
  vigilarCopias();
  void conectarHost();
  performance.mark('vora-script');
  await iniciarNucleo(crearPlataforma());
  performance.mark('vora-nucleo');
  render(<App />, document.getElementById('root')!);
  performance.mark('vora-render');
  // The page benchmark measures up to the first frame after the first screen.
  requestAnimationFrame(() => performance.mark('vora-pantalla'));
  // A fake host (tests) may drive what no screen uses yet: printing, a long dialog.
  if (window.__voraHost) Object.assign(window, { __voraPruebas: pruebas() });
}

void arrancar();
