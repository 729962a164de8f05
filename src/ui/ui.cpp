// The ui library; screens are added beside this file.
