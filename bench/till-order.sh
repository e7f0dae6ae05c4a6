# Sourced by the latency scripts: writes one order the way a till writes one (an invoice and
# its kitchen line in one transaction, by the sqlite3 shell) into the database $db.
# Usage: till_order COLUMN   (InvoiceNum or OrderNum: which number of the new order to print)
# Prints "NUMBER START_MS", START_MS the wall clock in ms just before the shell starts.
till_order() {
  local column=${1:?usage: till_order InvoiceNum|OrderNum} n started
  started=$(date +%s%3N)
  n=$(sqlite3 "$db" <<SQL
.timeout 5000
BEGIN IMMEDIATE;
INSERT INTO Invoices (OrderNum, Prepared, ShiftNum, Cashier, [Date], Status)
  VALUES ((SELECT IFNULL(MAX(OrderNum), 0) + 1 FROM Invoices), 0,
          (SELECT IFNULL(MAX(ShiftNum), 0) FROM Tillpost), NULL,
          strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), 0);
INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date], Tag, Price)
  VALUES (last_insert_rowid(), 1, 'BCLS', 1, '', 'Classic Burger',
          strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), '', 8.5);
SELECT MAX($column) FROM Invoices;
COMMIT;
SQL
)
  echo "$n $started"
}
