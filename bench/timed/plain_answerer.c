/* The yardstick for lingfu-timed: the same answer from a plain blocking loop (accept, read the
 * head, write, close), one connection at a time. Usage: plain_answerer PORT */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const int port = argc > 1 ? atoi(argv[1]) : 0;
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  /* Lets a restarted run bind the port while connections of the last one still linger in
     TIME_WAIT. */
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in addr = {0};
  addr.sin_family = AF_INET;
  addr.sin_port = htons((unsigned short)port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(s, SOMAXCONN) != 0) {
    perror("plain_answerer");
    return 1;
  }
  printf("plain answerer listening on 127.0.0.1:%d\n", port);
  /* The loop below never ends, so a piped stdout would hold this line in its buffer. */
  fflush(stdout);
  char head[8193];
  for (;;) {
    const int c = accept(s, NULL, NULL);
    if (c < 0) continue;
    struct timeval limit = {5, 0};
    /* One silent client would stall everyone: after 5 seconds without data read() fails, and the
       connection is closed unanswered. */
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    size_t got = 0;
    int whole = 0;
    /* Reads at most 8192 bytes, keeping one for the terminator strstr needs; a longer head leaves
       `whole` at 0. */
    while (got < sizeof head - 1) {
      const ssize_t n = read(c, head + got, sizeof head - 1 - got);
      if (n <= 0) break;
      got += (size_t)n;
      head[got] = 0;
      /* Searched from the start each time, so a blank line split across two reads is still found. */
      if (strstr(head, "\r\n\r\n") || strstr(head, "\n\n")) {
        whole = 1;
        break;
      }
    }
    if (whole) {
      struct timeval tv;
      gettimeofday(&tv, NULL);
      char body[64], out[256];
      /* Milliseconds: 1767225600 s and 123456 us give 1767225600123. Formatted first, because its
         length goes into Content-Length. */
      const int bn = snprintf(body, sizeof body, "{\"data\":{\"t\":\"%lld\"}}",
                              (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000);
      const int on2 = snprintf(out, sizeof out,
                               "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n"
                               "Connection: close\r\nCache-Control: no-store\r\n\r\n%s",
                               bn, body);
      (void)write(c, out, (size_t)on2);
    }
    close(c);
  }
}
