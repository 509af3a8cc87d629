-- Starter rows of a new company.

-- The default currency: stock values are kept in it.
INSERT INTO `currency` (`code`, `name`, `status`, `shortname`, `position`) VALUES
  ('RSD', 'Dinar', 'primary', 'din.', 'e');

-- Serbian VAT rates: the general rate is the default tax of new products and items.
INSERT INTO `tax` (`name`, `description`, `value`, `status`) VALUES
  ('PDV 20%', 'Opšta stopa PDV-a', 20, 'primary'),
  ('PDV 10%', 'Posebna stopa PDV-a', 10, 'standard'),
  ('PDV 0%', 'Oslobođeno PDV-a', 0, 'standard');

-- The default warehouse of new documents.
INSERT INTO `warehouse` (`name`, `status`, `pricetype`, `active`, `code`, `warehousecurrency`) VALUES
  ('Glavni magacin', 'primary', 'v', 'y', '1', 'RSD');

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
