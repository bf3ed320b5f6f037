module modelwarden/tools/goparsedump

go 1.22
