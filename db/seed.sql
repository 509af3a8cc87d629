-- Starter rows of a new company.

-- The default currency: stock values are kept in it.
INSERT INTO `currency` (`code`, `name`, `status`, `shortname`, `position`) VALUES
  ('RSD', 'Dinar', 'primary', 'din.', 'e');

-- Serbian VAT rates; the general rate is the default tax of new products and items.
INSERT INTO `tax` (`name`, `description`, `value`, `status`) VALUES
  ('PDV 20%', 'Opšta stopa PDV-a', 20, 'primary'),
  ('PDV 10%', 'Posebna stopa PDV-a', 10, 'standard'),
  ('PDV 0%', 'Oslobođeno PDV-a', 0, 'standard');

-- The default warehouse of new documents.
INSERT INTO `warehouse` (`name`, `status`, `pricetype`, `active`, `code`, `warehousecurrency`) VALUES
  ('Glavni magacin', 'primary', 'v', 'y', '1', 'RSD');

-- The exchange list that the default-list setting names out of the box.
INSERT INTO `exchangelist` (`listtype`) VALUES ('Podraz. lista');

-- VAT record categories: 1 is the default, 2 the advance category, 3 the foreign-currency one.
INSERT INTO `vatextra` (`vatextraid`, `name`) VALUES
  (1, 'Roba/usluga'),
  (2, 'Avans'),
  (3, 'Izvoz/uvoz'),
  (4, 'Promet sa CG'),
  (5, 'Promet sa KiM'),
  (6, 'Lične potrebe'),
  (7, 'Strano lice nerez.'),
  (8, 'Rashod iznad propis.'),
  (9, 'Sekundarne sirovine');

-- Charge kinds. The ids carry the rules: 2, 3, 6, 7, 9 are on the customer's side and 4, 5, 8, 10
-- on the supplier's; 2, 5, 6, 8, 9 raise an amount and 3, 4, 7, 10 lower it; 7 to 10 have no VAT.
INSERT INTO `documentchargetype` (`documentchargetypeid`, `documentchargetypename`, `sort`) VALUES
  (1, 'Zaduženje', 1),
  (2, 'Knjižno zaduženje', 2),
  (3, 'Knjižno odobrenje', 3),
  (4, 'Primljeno knjižno odobrenje', 4),
  (5, 'Primljeno knjižno zaduženje', 5),
  (6, 'Ostala zaduženja kupca', 6),
  (7, 'Knjižno odobrenje bez PDV-a', 7),
  (8, 'Primljeno knjižno zaduženje bez PDV-a', 8),
  (9, 'Knjižno zaduženje bez PDV-a', 9),
  (10, 'Primljeno knjižno odobrenje bez PDV-a', 10);

-- Delivery kinds offered on printed invoices.
INSERT INTO `deliverytype` (`deliverytypename`, `sort`) VALUES
  ('Lično preuzimanje', 1),
  ('Dostava', 2);

-- The named privileges that the document module asks for: group = document type letter.
INSERT INTO `privilege` (`privilegegroup`, `name`, `description`) VALUES
  ('R', 'add', 'Račun: dodavanje'),
  ('R', 'edit', 'Račun: izmena'),
  ('R', 'delete', 'Račun: brisanje'),
  ('R', 'register', 'Račun: knjiženje'),
  ('R', 'unregister', 'Račun: otknjižavanje'),
  ('K', 'add', 'Kalkulacija: dodavanje'),
  ('K', 'edit', 'Kalkulacija: izmena'),
  ('K', 'delete', 'Kalkulacija: brisanje'),
  ('K', 'register', 'Kalkulacija: knjiženje'),
  ('K', 'unregister', 'Kalkulacija: otknjižavanje'),
  ('P', 'add', 'Predračun: dodavanje'),
  ('P', 'edit', 'Predračun: izmena'),
  ('P', 'delete', 'Predračun: brisanje'),
  ('P', 'register', 'Predračun: knjiženje'),
  ('P', 'unregister', 'Predračun: otknjižavanje'),
  ('E', 'add', 'Rezervacija: dodavanje'),
  ('E', 'edit', 'Rezervacija: izmena'),
  ('E', 'delete', 'Rezervacija: brisanje'),
  ('E', 'register', 'Rezervacija: knjiženje'),
  ('E', 'unregister', 'Rezervacija: otknjižavanje'),
  ('S', 'add', 'Revers: dodavanje'),
  ('S', 'edit', 'Revers: izmena'),
  ('S', 'delete', 'Revers: brisanje'),
  ('S', 'register', 'Revers: knjiženje'),
  ('S', 'unregister', 'Revers: otknjižavanje'),
  ('H', 'add', 'Gotovinski račun: dodavanje'),
  ('H', 'edit', 'Gotovinski račun: izmena'),
  ('H', 'delete', 'Gotovinski račun: brisanje'),
  ('H', 'register', 'Gotovinski račun: knjiženje'),
  ('H', 'unregister', 'Gotovinski račun: otknjižavanje'),
  ('Y', 'add', 'Zahtev za ponudom: dodavanje'),
  ('Y', 'edit', 'Zahtev za ponudom: izmena'),
  ('Y', 'delete', 'Zahtev za ponudom: brisanje'),
  ('Y', 'register', 'Zahtev za ponudom: knjiženje'),
  ('Y', 'unregister', 'Zahtev za ponudom: otknjižavanje'),
  ('D', 'add', 'Porudžbina: dodavanje'),
  ('D', 'edit', 'Porudžbina: izmena'),
  ('D', 'delete', 'Porudžbina: brisanje'),
  ('D', 'register', 'Porudžbina: knjiženje'),
  ('D', 'unregister', 'Porudžbina: otknjižavanje'),
  ('M', 'add', 'Maloprodaja: dodavanje'),
  ('M', 'edit', 'Maloprodaja: izmena'),
  ('M', 'delete', 'Maloprodaja: brisanje'),
  ('M', 'register', 'Maloprodaja: knjiženje'),
  ('M', 'unregister', 'Maloprodaja: otknjižavanje'),
  ('I', 'add', 'Interni prenos: dodavanje'),
  ('I', 'edit', 'Interni prenos: izmena'),
  ('I', 'delete', 'Interni prenos: brisanje'),
  ('I', 'register', 'Interni prenos: knjiženje'),
  ('I', 'unregister', 'Interni prenos: otknjižavanje'),
  ('U', 'add', 'Ulazni račun: dodavanje'),
  ('U', 'edit', 'Ulazni račun: izmena'),
  ('U', 'delete', 'Ulazni račun: brisanje'),
  ('U', 'register', 'Ulazni račun: knjiženje'),
  ('U', 'unregister', 'Ulazni račun: otknjižavanje'),
  ('Z', 'add', 'Zaduženje: dodavanje'),
  ('Z', 'edit', 'Zaduženje: izmena'),
  ('Z', 'delete', 'Zaduženje: brisanje'),
  ('Z', 'register', 'Zaduženje: knjiženje'),
  ('Z', 'unregister', 'Zaduženje: otknjižavanje'),
  ('A', 'add', 'Avansni račun: dodavanje'),
  ('A', 'edit', 'Avansni račun: izmena'),
  ('A', 'delete', 'Avansni račun: brisanje'),
  ('A', 'register', 'Avansni račun: knjiženje'),
  ('A', 'unregister', 'Avansni račun: otknjižavanje'),
  ('Q', 'add', 'Ulazni avansni račun: dodavanje'),
  ('Q', 'edit', 'Ulazni avansni račun: izmena'),
  ('Q', 'delete', 'Ulazni avansni račun: brisanje'),
  ('Q', 'register', 'Ulazni avansni račun: knjiženje'),
  ('Q', 'unregister', 'Ulazni avansni račun: otknjižavanje'),
  ('N', 'add', 'Nivelacija: dodavanje'),
  ('N', 'edit', 'Nivelacija: izmena'),
  ('N', 'delete', 'Nivelacija: brisanje'),
  ('N', 'register', 'Nivelacija: knjiženje'),
  ('N', 'unregister', 'Nivelacija: otknjižavanje'),
  ('O', 'add', 'Popis: dodavanje'),
  ('O', 'edit', 'Popis: izmena'),
  ('O', 'delete', 'Popis: brisanje'),
  ('O', 'register', 'Popis: knjiženje'),
  ('O', 'unregister', 'Popis: otknjižavanje'),
  ('V', 'add', 'Višak: dodavanje'),
  ('V', 'edit', 'Višak: izmena'),
  ('V', 'delete', 'Višak: brisanje'),
  ('V', 'register', 'Višak: knjiženje'),
  ('V', 'unregister', 'Višak: otknjižavanje'),
  ('L', 'add', 'Manjak: dodavanje'),
  ('L', 'edit', 'Manjak: izmena'),
  ('L', 'delete', 'Manjak: brisanje'),
  ('L', 'register', 'Manjak: knjiženje'),
  ('L', 'unregister', 'Manjak: otknjižavanje'),
  ('F', 'add', 'Otpis: dodavanje'),
  ('F', 'edit', 'Otpis: izmena'),
  ('F', 'delete', 'Otpis: brisanje'),
  ('F', 'register', 'Otpis: knjiženje'),
  ('F', 'unregister', 'Otpis: otknjižavanje'),
  ('T', 'add', 'Trebovanje: dodavanje'),
  ('T', 'edit', 'Trebovanje: izmena'),
  ('T', 'delete', 'Trebovanje: brisanje'),
  ('T', 'register', 'Trebovanje: knjiženje'),
  ('T', 'unregister', 'Trebovanje: otknjižavanje'),
  ('G', 'add', 'Ulaz gotovih proizvoda: dodavanje'),
  ('G', 'edit', 'Ulaz gotovih proizvoda: izmena'),
  ('G', 'delete', 'Ulaz gotovih proizvoda: brisanje'),
  ('G', 'register', 'Ulaz gotovih proizvoda: knjiženje'),
  ('G', 'unregister', 'Ulaz gotovih proizvoda: otknjižavanje'),
  ('C', 'add', 'Ulaz robe u komision: dodavanje'),
  ('C', 'edit', 'Ulaz robe u komision: izmena'),
  ('C', 'delete', 'Ulaz robe u komision: brisanje'),
  ('C', 'register', 'Ulaz robe u komision: knjiženje'),
  ('C', 'unregister', 'Ulaz robe u komision: otknjižavanje'),
  ('W', 'add', 'Odjava robe: dodavanje'),
  ('W', 'edit', 'Odjava robe: izmena'),
  ('W', 'delete', 'Odjava robe: brisanje'),
  ('W', 'register', 'Odjava robe: knjiženje'),
  ('W', 'unregister', 'Odjava robe: otknjižavanje');

-- Stored queries of the query wizard run with the rights of whoever runs them: changing them is
-- a right of its own.
INSERT INTO `privilege` (`privilegegroup`, `name`, `description`) VALUES
  ('CustomReport', 'edit', 'Upiti: dodavanje, izmena i brisanje');
