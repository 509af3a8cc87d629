-- Starter rows of a new company.
INSERT INTO currency (name, code, status) VALUES ('Dinar', 'RSD', 'primary');
