// The board's two pages. Each follows the board's events (EventSource reconnects by itself)
// and redraws from the JSON it receives; nothing else is loaded.

#include "board/clsBoardServer.h"

namespace {

// What both pages share: the connection's corner and the "not live" note.
const char kCommon[] = R"JS(
function follow(view, draw) {
  const corner = document.getElementById('corner');
  const source = new EventSource('/events?view=' + view + location.search.replace('?', '&'));
  source.onopen = () => { corner.textContent = ''; };
  source.onerror = () => { corner.textContent = 'reconnecting'; };
  source.onmessage = (event) => {
    const board = JSON.parse(event.data);
    corner.textContent = board.live ? '' :
      'not live since ' + (board.notLiveSince || '').substring(11, 16);
    draw(board);
  };
}
function text(tag, content, cls) {
  const e = document.createElement(tag);
  e.textContent = content;
  if (cls) e.className = cls;
  return e;
}
)JS";

} // namespace

QByteArray GuestPage()
{
    return QByteArrayLiteral(R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Orders</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
html, body { margin: 0; height: 100%; background: #000; color: #fff;
  font-family: 'DejaVu Sans', 'Liberation Sans', sans-serif; }
main { display: flex; height: 100%; }
section { flex: 1; padding: 2vh 2vw; }
h1 { font-size: 7vh; margin: 0 0 2vh; border-bottom: 0.5vh solid #444; }
#preparing h1 { color: #ffd200; } #ready h1 { color: #3ddc55; }
ol { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 1vh 3vw; }
li { font-size: 14vh; font-weight: bold; line-height: 1.1; min-width: 2.5ch; }
li.newest { animation: glow 1s ease-in-out 5 alternate; }
@keyframes glow { from { color: #fff; } to { color: #3ddc55; } }
#corner { position: fixed; right: 1vw; bottom: 1vh; font-size: 2.5vh; color: #f66; }
</style></head>
<body><main>
<section id="preparing"><h1>Preparing</h1><ol></ol></section>
<section id="ready"><h1>Ready</h1><ol></ol></section>
</main><div id="corner"></div>
<script>)HTML")
        + kCommon + QByteArrayLiteral(R"HTML(
let newest = null;
follow('guest', (board) => {
  for (const [id, numbers] of [['preparing', board.preparing], ['ready', board.ready]]) {
    const list = document.querySelector('#' + id + ' ol');
    list.replaceChildren(...numbers.map((n) => text('li', String(n))));
  }
  // The newest ready order lights up for a few seconds when it arrives.
  if (board.ready.length && board.ready[0] !== newest) {
    newest = board.ready[0];
    document.querySelector('#ready li').className = 'newest';
  }
});
</script></body></html>
)HTML");
}

QByteArray KitchenPage()
{
    return QByteArrayLiteral(R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Kitchen</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { margin: 0; background: #000; color: #ff0;
  font-family: 'DejaVu Sans', 'Liberation Sans', sans-serif; }
h1 { color: #fff; font-size: 24px; margin: 8px; }
#orders { display: flex; flex-wrap: wrap; gap: 10px; padding: 8px; font-size: 22px; }
.order { border: 1px solid #444; min-width: 280px; }
.order header { background: #ff0; color: #000; font-weight: bold; padding: 4px 8px; }
.order.overrung header { background: #c00; color: #fff; }
.order.verylate header { animation: blink 1s steps(1) infinite; }
@keyframes blink { 50% { filter: invert(1); } }
.order div { padding: 2px 8px; font-weight: bold; }
#corner { position: fixed; right: 8px; bottom: 4px; color: #f66; }
</style></head>
<body><h1>Waiting orders</h1><div id="orders"></div><div id="corner"></div>
<script>)HTML")
        + kCommon + QByteArrayLiteral(R"HTML(
function age(seconds) {
  if (seconds === null) return '--:--';
  const m = Math.floor(seconds / 60);
  return String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
}
follow('kitchen', (board) => {
  const orders = document.getElementById('orders');
  orders.replaceChildren(...board.preparing.map((o) => {
    const block = text('article', '', 'order' + (o.overrung ? ' overrung' :
                                                 o.late === 2 ? ' verylate' : ''));
    const header = text('header', o.till + ' : ' + o.order + ' : ' + age(o.age) +
                                  (o.overrung ? ' OVERRUNG' : ''));
    // Late headers take the monitor's colours; an overrung order stays red.
    if (!o.overrung && o.late > 0)
      header.style.background = o.late === 2 ? board.veryLateColour : board.lateColour;
    block.append(header);
    for (const item of o.items) block.append(text('div', item));
    return block;
  }));
});
</script></body></html>
)HTML");
}
